#pragma once

#include "tools/host/DemoTour.h"

#include <QString>
#include <functional>
#include <vector>

// The scripted demo's walk through every screen a user of the demo data can open, one picture
// of each: the journal browser with a listed month, its filter builder, header editor, search,
// item editor, double-entry dialog and delete question; the posting run with its trial's
// inconsistency list and the structure validation; the ICMS history browser, its editor, its
// listing and the error dialog. It works the screens by their controls' names, as the screen
// tests do, and writes nothing: every editor is left by cancelling or answering No. (The
// structure validation commits by itself, so the demo runs the walk on a copy of its database.)
namespace demo_steps {

// Opens a screen of the loaded modules modally, as its menu entry does; returns when the screen
// has closed.
using OpenScreen = std::function<void(const QString& exportName)>;

// The questions the walk answers are asked in the session's language (1 to 3).
std::vector<DemoStep> tour(const OpenScreen& open, int language);

} // namespace demo_steps
