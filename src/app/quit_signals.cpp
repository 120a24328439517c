/*
 * Turns SIGINT and SIGTERM into a stored number that the program polls.
 */
#include "app/quit_signals.h"

#include <csignal>

namespace game {

namespace {

// A signal handler may write this type without a data race or a torn value.
volatile std::sig_atomic_t received = 0;

extern "C" void record_signal(int signal_number) { received = signal_number; }

}  // namespace

bool QuitSignals::install() {
    struct sigaction action {};
    action.sa_handler = record_signal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

int QuitSignals::pending() { return static_cast<int>(received); }

void QuitSignals::clear() { received = 0; }


}  // namespace game
