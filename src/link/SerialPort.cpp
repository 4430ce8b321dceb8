/*
 * Gives minus errno, or -1000 minus its magnitude when the result would be -1, 0 or -3: errno 3
 * gives -1003.
 */
#include "link/SerialPort.h"

namespace meridot {

int WriteFailure(int errnoValue) {
  int result = -errnoValue;
  if (result >= -1 || result == -3) result = -1000 - (errnoValue < 0 ? -errnoValue : errnoValue);
  return result;
}

}  // namespace meridot
