// The subcommands of velmora-cli. Each takes the arguments after its name and
// returns the process exit code.
#pragma once

int RunInfoCommand(int argc, char** argv);
int RunConvertCommand(int argc, char** argv);
int RunAssembleCommand(int argc, char** argv);
int RunTarskCommand(int argc, char** argv);
int RunMixfitCommand(int argc, char** argv);
int RunTestgenCommand(int argc, char** argv);
int RunProcessCommand(int argc, char** argv);
int RunSecstructCommand(int argc, char** argv);
int RunPlotCommand(int argc, char** argv);
int RunUnfoldCommand(int argc, char** argv);
int RunSvdCommand(int argc, char** argv);
