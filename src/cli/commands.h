#pragma once
#include <QStringList>

// Each subcommand takes the arguments after its name and returns the process exit status:
// 0 success, 1 failure, 2 refused input.
int runPathsCommand(const QStringList &args);
int runPacketCommand(const QStringList &args);
int runImportChartCommand(const QStringList &args);
int runGenerateCommand(const QStringList &args);
// Ctrl-C during `generate` asks the run to stop, as the window's "Cancelar" does. main() calls this
// first of all for that command: a Ctrl-C in its first instants then never ends it by signal, and
// the embedded database engine, which shuts itself down on a Ctrl-C when the program has no handler
// of its own as it starts, leaves the connection to the run.
void holdInterruptsForGenerate();
int runClassifyCommand(const QStringList &args);
int runDemoCommand(const QStringList &args);
int runViewCommand(const QStringList &args);
int runManualCommand(const QStringList &args);
