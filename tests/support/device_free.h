#pragma once

#include <QString>

// True when nothing holds the device any more: it opens again at once.
bool deviceIsFree(const QString &device);
