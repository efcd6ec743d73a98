#include "shell/startup.h"

// Hands the command line to startup::Run and returns its result as the exit status.
int main(int argc, char** argv) {
  return velmora::startup::Run(argc, argv);
}
