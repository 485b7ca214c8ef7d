#include <string>

#include "platform/platform.h"
#include "platform/signals.h"
#include "run/run_converter.h"

// The converter takes one argument; words the shell split apart are joined
// again with single blanks, so `tavrin my bank` names MY BANK.pcg.
int main(int argc, char** argv) {
    tavrin::prepareSignals();
    std::string commandTail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandTail += ' ';
        commandTail += argv[i];
    }
    return tavrin::runConverter(commandTail, tavrin::hostPlatform());
}
