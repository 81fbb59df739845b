/*
 * Carries SIGINT and SIGTERM from the signal handler to the Qt event loop over a socket pair. The
 * handler writes the signal number as one byte, and a notifier on the other end reads it and emits
 * stopRequested. The handler finds the pair through one global, so one object at a time can be
 * served.
 */
#include "server/stop_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tovlin::server {

namespace {
// A signal handler can reach nothing else: the write end of the pipe.
volatile std::sig_atomic_t gWriteFd = -1;

void onSignal(int number) {
  const unsigned char byte = static_cast<unsigned char>(number);
  if (gWriteFd >= 0) [[maybe_unused]] auto n = ::write(gWriteFd, &byte, 1);
}
}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
  // When this fails, notifier_ stays null, ok() is false and no handler is installed.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_) != 0) return;
  ::fcntl(fds_[1], F_SETFL, O_NONBLOCK);
  gWriteFd = fds_[1];
  notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    if (::read(fds_[0], &byte, 1) == 1) emit stopRequested(byte);
  });
  struct sigaction sa = {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

StopSignals::~StopSignals() {
  // The default actions return first, so no later signal reaches a handler whose descriptor is
  // being closed.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  gWriteFd = -1;
  for (int fd : fds_)
    if (fd >= 0) ::close(fd);
}

}  // namespace tovlin::server
