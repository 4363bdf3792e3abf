/*
 * Tries the device by opening it as a serial line, closes it again and returns whether the open
 * worked.
 */
#include "tests/support/device_free.h"

#include "link/io/serial_line.h"

bool deviceIsFree(const QString &device) {
  SerialLine line;
  const bool opened = line.open(device);
  line.close();
  return opened;
}
