// The engine's public face in one include, for programs that use it from outside this tree: with
// the installed package (find_package(vek), target vek::engine) this is #include "engine/vek.h".
// Each area's header (engine/core.h, engine/views.h, engine/store.h, engine/io.h) gives that area's
// public classes, and each of them keeps the path of its own header in the tree; the install rules
// (cmake/VekInstall.cmake) name these headers, and only they and what they include are installed.
// The column-backed handlers and the store's insides are not among them.
//
// The areas are layers, and includes run one way, from each layer down to those beneath it:
//   core      properties, row sets, views, the handler interface and the in-memory handlers;
//             includes nothing above it
//   io        bytes in and out (files, the file object, resources, the chunk codec) and the
//             Columns that hold a stored table's bytes; above core
//   handlers  the column-backed handlers, which keep values in Columns; above io
//   store     stored tables, the datafile, commit and reshaping; above handlers
//   views     sorted views, selections, projections, computed views; above core only
// Each layer also links with the layers beneath it alone. Beside the engine, platform/ uses only
// the collation, the resource interface and common/; app/ uses the engine, platform/, datafile/
// and common/; datafile/ uses the engine alone; common/ uses nothing of the tree. tests/layers
// keeps the order.
#pragma once

#include "engine/core.h"
#include "engine/io.h"
#include "engine/store.h"
#include "engine/views.h"
