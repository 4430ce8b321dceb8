/*
 * Lists every command of meridot-cli once, as a name, a synopsis and the function that runs it.
 * Run matches the first word after the options exactly against the names and calls that function
 * with the Context. Help and the usage text print the synopses in this order. The blanks at the
 * start of each synopsis pad the name to a column for the usage text, and Help collapses them, so
 * changing the padding leaves the help output as it is.
 */
#include "app/cli/BankCommands.h"
#include "app/cli/Cli.h"
#include "app/cli/BissCommands.h"
#include "app/cli/CalibrateCommand.h"
#include "app/cli/ConfigCommands.h"
#include "app/cli/DebugCommands.h"
#include "app/cli/LinkCommands.h"
#include "app/cli/MemoryCommands.h"
#include "app/cli/StatusCommand.h"
#include "app/cli/RecordCommands.h"

namespace meridot::cli {

// Names must stay unique, because Run takes the first entry whose name matches.
const std::vector<Command>& CommandTable() {
  // Built once, on the first call, and shared by every later call; a new command needs one entry
  // here and its header included above. The escaped \\r in the raw entry prints as a backslash
  // followed by r.
  static const std::vector<Command> table = {
      {"ports", "            list candidate ports and whether each answers as a T554-3D", RunPorts},
      {"version", "          print the box's version reply", RunVersion},
      {"clock", "CODE        set the BiSS clock divider code (0..30)", RunClock},
      {"power", "on|off      switch the encoder supply", RunPower},
      {"raw", "COMMAND       send any command; the reply is printed with its CR as \\r", RunRaw},
      {"identify", "         identify the encoder and print its identification", RunIdentify},
      {"eds", "              identify, then print the electronic data sheet", RunEds},
      {"position", "[--count N] identify, then read N frames (super-fast recording lines)", RunPosition},
      {"stats", "[--seconds S] read frames for S seconds (10), then print the frame statistics", RunStats},
      {"read", "ADDR COUNT [--bank B]  read registers, bytes in hexadecimal", RunRead},
      {"write", "ADDR VALUE [--bank B] write one register", RunWrite},
      {"dump-banks", "FILE   write the direct registers and all banks to FILE (.csv)", RunDumpBanks},
      {"errormap", "FILE     read the error map, print its checksums, save it to FILE (.csv) when they agree",
       RunErrorMap},
      {"errormap-load", "FILE --yes  write an error map file into a Kyrin-2 and store it", RunErrorMapLoad},
      {"usermem-save", "FILE save every user memory bank to FILE (.csv)", RunUserMemorySave},
      {"usermem-load", "FILE write a user memory file into the encoder and store it", RunUserMemoryLoad},
      {"usermem-test", "--yes test every user memory bank (erases them: all zeros afterwards)", RunUserMemoryTest},
      {"config", "[NAME=VALUE ...] [--yes] [--lock-encoder]  print the configuration page; with NAME=VALUE write, store and restart", RunConfig},
      {"zero", "[--yes] [--lock-encoder]  set zero at the present position (and the multiturn counter to 0)", RunZero},
      {"multiturn", "VALUE  preset the multiturn counter", RunMultiturn},
      {"factory-reset", "--yes  reset the encoder to factory settings", RunFactoryReset},
      {"status", "[--persistent] [--clear]  identify, read the status page once (--clear: then clear the persistent status)",
       RunStatus},
      {"calibrate", "[--arc DEG] [--timeout S]  start self-calibration, wait for it, print the results (exit 0: successful)",
       RunCalibrate},
      {"debug", "[--count N]   identify, unlock the Kyrin debug page, then N readouts, one line each", RunDebug},
      {"hardfault", "          print the two Kyrin hard-fault pages", RunHardFault},
      {"record", "--mode position|detail|debug|fast --seconds S [--dir DIR] [--delay MS]  record to a CSV file",
       RunRecord},
      {"noise", "[--signal]  position noise analysis of a resting encoder", RunNoise},
      {"power-cycle", "--cycles N [--min MS] [--max MS] [--still]  power cycling test", RunPowerCycle},
  };
  // The reference is to a static table and stays valid for the whole program.
  return table;
}

}  // namespace meridot::cli
