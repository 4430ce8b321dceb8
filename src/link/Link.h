#pragma once
// The connection to the interface box: the transport and the open port.

#include <memory>

#include "link/SerialPort.h"
#include "link/Transport.h"
#include "tools/Host.h"

namespace meridot {

struct Link {
  explicit Link(Host& h) : transport(h), host(h) {}

  // The open port of the interface box; null while none is open.
  SerialPort* InterfaceHandle() const { return port.get(); }
  // Closes the port; true when there was none or the close succeeded.
  bool CloseInterface() {
    if (!port) return true;
    bool ok = port->Close();
    if (ok) port.reset();
    return ok;
  }

  Transport transport;
  std::unique_ptr<SerialPort> port;
  Host& host;
};

}  // namespace meridot
