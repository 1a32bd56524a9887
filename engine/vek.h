// The whole engine in one include, for programs that use it from outside this tree: with the
// installed package (find_package(vek), target vek::engine) this is #include "engine/vek.h", and
// each area's header (engine/core.h, engine/views.h, engine/store.h, engine/io.h,
// engine/handlers.h) and each class's own header keep the paths they have in the tree.
#pragma once

#include "engine/core.h"
#include "engine/handlers.h"
#include "engine/io.h"
#include "engine/store.h"
#include "engine/views.h"
