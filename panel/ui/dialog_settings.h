#pragma once
// Qt's file dialog keeps its history, last folder and sidebar in the user's QtProject.conf,
// read when it opens and written when it closes, even when cancelled. The panel stores
// nothing: call this before any file dialog opens.

// Gives Qt's settings of this process a folder that can never be made (below a file that is
// not a folder), so nothing is read and nothing written. Nothing else in the panel uses
// QSettings. Calling it again does nothing.
void keepDialogSettingsOut();
