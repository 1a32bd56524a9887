// Compares the engine's views with what the model says they show, and keeps that in the model's
// contents for the steps that follow.
#pragma once

#include "fuzz/checks/engine_ops_expected.h"
#include "fuzz/checks/engine_ops_model.h"

namespace vek::fuzz::ops {

// How much a check compares. Only a change can alter what a view shows, so a step that changed
// nothing leaves only the views it built to be compared; after a change every view's rows and
// columns are compared, and the values of the table, where every change lands; now and then
// every value of every view, and every view that no longer follows its table is read through.
enum class Scope { newViews, shapes, everything };

void verify(Model& model, const Expected& expected, Scope scope);

}  // namespace vek::fuzz::ops
