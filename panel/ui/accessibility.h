#pragma once
// What a screen reader is told of the panel's widgets where Qt's stock interfaces say too
// little: the port chooser by its label, the bits as checkable buttons (output) and read-only
// check boxes (input) whose checked state is the bit, the plot's charts with their newest
// values, and the top-level windows as windows, so their titles are announced.

#include <QString>

namespace design {
struct ControlDesign;
}

namespace accessibility {

// Installs the panel's interfaces. Qt makes and caches an interface the first time a widget is
// asked for one, so this must run before the first of these widgets exists; main and the
// window's builder call it, and calling it again does nothing.
void install();

// The accessible name of a designed control in the user's language: the names the panel adds
// (such as "Output bit 7") are translated; a control named by a caption keeps the caption.
QString nameOf(const design::ControlDesign &control);

} // namespace accessibility
