/*
 * Turns SIGTERM and SIGINT into the Qt signal quitAsked. The constructor blocks both and opens a
 * descriptor for them, the notifier wakes the event loop when one is waiting, and takeSignal reads
 * it there, in ordinary code and not in a signal handler.
 */
#include "server/QuitSignals.h"

#include "platform/AppError.h"
#include "platform/FileErrorReason.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString QuitFailed = u"終了シグナル（SIGTERM、SIGINT）を受け取れません: "_s;

sigset_t quitSignals()
{
    sigset_t asked;
    sigemptyset(&asked);
    sigaddset(&asked, SIGTERM);
    sigaddset(&asked, SIGINT);
    return asked;
}

int openSignalDescriptor()
{
    const sigset_t asked = quitSignals();
    // Blocked, the signals wait in the descriptor instead of ending the
    // process; threads made later inherit the mask.
    if (pthread_sigmask(SIG_BLOCK, &asked, nullptr) != 0)
        throw AppError(QuitFailed + fileErrorReason(errno));
    // Non-blocking, so that the loop in takeSignal ends when nothing is left instead of hanging
    // the event loop.
    const int descriptor = signalfd(-1, &asked, SFD_NONBLOCK | SFD_CLOEXEC);
    if (descriptor < 0)
        throw AppError(QuitFailed + fileErrorReason(errno));
    return descriptor;
}

}

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
    , m_descriptor(openSignalDescriptor())
    , m_notifier(new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::takeSignal);
}

QuitSignals::~QuitSignals()
{
    ::close(m_descriptor);
}

void QuitSignals::takeSignal()
{
    signalfd_siginfo taken;
    // Emits once for each signal read, so quitAsked can come more than once: SIGINT followed by
    // SIGTERM gives two. Two SIGINTs still waiting together are merged by the system into one.
    while (::read(m_descriptor, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken))
        emit quitAsked();
}
