// The whole engine in one include, for programs that use it from outside this tree: with the
// installed package (find_package(vek), target vek::engine) this is #include "engine/vek.h", and
// each area's header (engine/core.h, engine/views.h, engine/store.h, engine/io.h,
// engine/handlers.h) and each class's own header keep the paths they have in the tree.
//
// The areas are layers, and includes run one way, from each layer down to those beneath it:
//   core      properties, row sets, views, the handler interface and the in-memory handlers;
//             includes nothing above it
//   io        bytes in and out (files, the file object, resources, the chunk codec); above core
//   store     stored tables, Columns, the datafile, commit and reshaping, together with handlers,
//   handlers  the column-backed handlers: one unit above io, whose two halves include each other
//   views     sorted views, selections, projections, computed views; above core only
// Beside the engine, platform/ uses only the collation and the resource interface, app/ uses the
// engine, platform/ and common/, and common/ uses nothing of the tree. tests/layers keeps the
// order.
#pragma once

#include "engine/core.h"
#include "engine/handlers.h"
#include "engine/io.h"
#include "engine/store.h"
#include "engine/views.h"
