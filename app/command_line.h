#pragma once
// The panel's command line: boardpanel [--port PORT] [--start] [--plot] [--record FILE]
//   [--log FILE] [--log-window] [--mqtt URL [--mqtt-password-file FILE] [--mqtt-qos 0|1]] [PORT]
// Parsing needs no window and no display, so --help, --version and mistakes are answered
// before any window system is touched.

#include <QString>
#include <QStringList>
#include <optional>

#include "panel/publish/mqtt_publisher.h"

namespace commandline {

// What the panel is asked to do when it runs.
struct PanelOptions {
  QString port;        // the chooser's text instead of the designed one; empty keeps the design
  bool start = false;  // press Start once the window is up
  bool plot = false;   // open the plot with the window
  QString recordFile;  // record every reading into this file from the first one on; empty for none
  QString logFile;     // write the traffic log into this file from the first command on; empty for none
  bool logWindow = false;  // open the traffic log's window with the window
  std::optional<publish::BrokerSettings> broker;  // publish every reading there; none without --mqtt
};

struct Outcome {
  enum class Action { Run, Print, Fail };
  Action action = Action::Run;
  PanelOptions options;
  QString text;  // the help or version text to print, or the error naming what is wrong
  int exitCode = 0;
};

// The status for a command line that cannot be used.
inline constexpr int UsageError = 2;
// The status when the help or version could not be written.
inline constexpr int OutputError = 1;

// Reads `arguments` (the program's name first). Qt's own window-system options (-platform,
// -style, ...) are let through for the application object to take.
Outcome parsePanelArguments(const QStringList &arguments);

// Prints an outcome that is not Run (help and version to standard output, errors to standard
// error) and returns the exit status: OutputError when the help or version could not be written.
int print(const Outcome &outcome);

} // namespace commandline
