#pragma once
#include <QStringList>

// Each subcommand takes the arguments after its name and returns the process exit status:
// 0 success, 1 failure, 2 refused input.
int runPathsCommand(const QStringList &args);
int runPacketCommand(const QStringList &args);
int runImportChartCommand(const QStringList &args);
int runGenerateCommand(const QStringList &args);
int runClassifyCommand(const QStringList &args);
int runDemoCommand(const QStringList &args);
int runViewCommand(const QStringList &args);
int runManualCommand(const QStringList &args);
