#pragma once
// gym --export-save FILE and gym --import-save FILE: the save of the data directory to and from
// its portable JSON form, so players can move their progress between machines.
#include "app/host/command_line.h"

// Writes the save to commandLine.exportSaveFile; returns the process exit code.
int ExportSave(const CommandLine& commandLine);
// Checks commandLine.importSaveFile completely, then replaces the save by it; a bad file
// changes nothing. Returns the process exit code (2 for a bad file).
int ImportSave(const CommandLine& commandLine);
