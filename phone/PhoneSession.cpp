#include "phone/PhoneSession.h"

#include "mail/MailClient.h"
#include "mail/MailLink.h"
#include "mail/OpenedMail.h"
#include "mail/Recipients.h"
#include "mail/ShownText.h"
#include "phone/BrowserAddress.h"
#include "platform/DataFolder.h"
#include "platform/Failures.h"
#include "platform/LogTitles.h"
#include "platform/PupilWords.h"
#include "platform/TextFile.h"
#include "sites/BoardSite.h"
#include "sites/FormValues.h"
#include "sites/GeneratedPage.h"
#include "sites/PageArrival.h"

#include <QDir>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

PhoneSession::PhoneSession(const QString &dataDir, QObject *parent)
    : QObject(parent)
    , m_pc{dataDir, QString(), QString()}
    , m_activityLog(m_pc)
    , m_mailClient(new MailClient(m_pc, m_activityLog, this))
    , m_dwellTimer(new QTimer(this))
{
    m_dwellTimer->setObjectName(u"mailDwellTimer"_s);
    m_dwellTimer->setSingleShot(true);
    // Never early: a mail counts after the whole dwell.
    m_dwellTimer->setTimerType(Qt::PreciseTimer);
    m_dwellTimer->setInterval(MailOpening::Dwell);
    connect(m_dwellTimer, &QTimer::timeout, this, [this] {
        if (const std::exception_ptr failure = failureOf([this] { takeOpening(m_opening.dwellEnded()); }))
            report(failure);
    });
    connect(m_mailClient, &MailClient::pollFailed, this, &PhoneSession::failed);
    connect(m_mailClient, &MailClient::sendFinished, this, &PhoneSession::finishSend);
    connect(m_mailClient, &MailClient::mailsArrived, this, [this] { m_unreadMail.mailArrived(); });
    connect(m_mailClient, &MailClient::roomLooked, this, &PhoneSession::followLesson);
}

void PhoneSession::setComputerName(const QString &computerName)
{
    m_pc.computerName = computerName;
}

void PhoneSession::setLocalIp(const QString &localIp)
{
    m_pc.localIp = localIp;
}

void PhoneSession::openHome()
{
    m_lastAddress = m_pc.dataDir + DataFolder::homePage();
    requestPage(m_lastAddress);
}

void PhoneSession::openLastAddress()
{
    requestPage(m_lastAddress);
}

void PhoneSession::startPolling(MailClient::Watch watch)
{
    m_lesson.start(m_pc.dataDir);
    m_mailClient->startPolling(watch);
}

void PhoneSession::lookAtReportedChange()
{
    m_mailClient->lookAtReportedChange();
}

void PhoneSession::followLesson()
{
    if (!m_lesson.movedOn(m_pc.dataDir))
        return;
    // The last lesson's mails go with it, as a deletion empties a box, and
    // the phone starts the new lesson from its home page.
    for (const MailFolder folder : {MailFolder::Inbox, MailFolder::Outbox}) {
        m_mailClient->box(folder).clear();
        fillMailList(folder, 0);
        emit boxEmptied(folder);
    }
    clearUnreadMark();
    m_opening.forget();
    showPage();
    openHome();
}

void PhoneSession::createOwnFiles()
{
    const QStringList paths{
        m_activityLog.path(),
        m_pc.dataDir + DataFolder::boardFile(),
        m_pc.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::SentMail, m_pc.computerName),
        // Last: the mailbox's existence is what lists this PC as an address.
        m_pc.dataDir + DataFolder::perPcFile(DataFolder::PerPcFolder::Mailbox, m_pc.computerName),
    };
    // Each file is tried: one missing folder must not keep the others, the
    // mailbox above all, from being made.
    QList<std::exception_ptr> failures;
    for (const QString &path : paths)
        failures.append(failureOf([&path] { TextFile::createIfMissing(path, QByteArrayLiteral("\r\n")); }));
    raiseTogether(failures);
}

void PhoneSession::report(const std::exception_ptr &failure)
{
    emit failed(failureText(failure), pupilWordsOf(failure));
}

void PhoneSession::report(const AppError &failure)
{
    report(std::make_exception_ptr(failure));
}

void PhoneSession::setScreen(Screen screen)
{
    if (screen != Screen::Inbox)
        hideShownMail();
    m_screen = screen;
    emit screenChanged(screen);
}

void PhoneSession::requestPage(const QString &address)
{
    const QUrl url = browserUrl(address);
    if (!url.isEmpty())
        emit pageRequested(url);
}

bool PhoneSession::sending() const
{
    return m_mailClient->sending();
}

void PhoneSession::press(PhoneKey key, const ScreenInput &input)
{
    // While a mail goes out the phone shows "sending" and ignores its keys:
    // none may start a second send or leave a view the send will change.
    if (sending())
        return;
    perform(actionFor(m_screen, key), input);
}

void PhoneSession::perform(KeyAction action, const ScreenInput &input)
{
    switch (action) {
    case KeyAction::ShowAddressEntry: return showAddressEntry();
    case KeyAction::OpenTypedAddress: return openTypedAddress(input.typedAddress);
    case KeyAction::ShowPage: return showPage();
    case KeyAction::ShowMailMenu: return showMailMenu();
    case KeyAction::OpenMailMenu: return openMailMenu();
    // The menu stays.
    case KeyAction::ShowMailPanel: return setScreen(m_screen);
    case KeyAction::Reply: return reply(input);
    case KeyAction::ReEdit: return reEdit(input);
    case KeyAction::SendComposed: return sendComposed(input);
    case KeyAction::DeleteMail: return deleteMail(input);
    case KeyAction::OpenMailLink: return openMailLink();
    case KeyAction::GoBack: emit backRequested(); return;
    case KeyAction::GoForward: emit forwardRequested(); return;
    }
}

void PhoneSession::showPage()
{
    setScreen(Screen::Page);
}

void PhoneSession::showAddressEntry()
{
    setScreen(Screen::AddressEntry);
    emit addressOffered(m_lastAddress);
}

void PhoneSession::openTypedAddress(const QString &typed)
{
    showPage();
    m_lastAddress = typed;
    requestPage(m_lastAddress);
}

void PhoneSession::showMailMenu()
{
    setScreen(Screen::MailMenu);
    emit draftChanged({QString(), std::nullopt, std::nullopt});
    emit mailMenuShown(MailMenu::captions());
}

void PhoneSession::openMailMenu()
{
    setScreen(Screen::MailMenu);
    emit mailMenuShown(MailMenu::captions());
    // After the menu: what the poll fails at, once its mails are in, is
    // shown over the menu.
    m_mailClient->poll();
}

MailEntry PhoneSession::selectedMail(MailFolder folder, const ScreenInput &input) const
{
    const MailBox &box = m_mailClient->box(folder);
    return box.at(box.entryOfRow(input.selectedRow, input.rowsShown));
}

void PhoneSession::reply(const ScreenInput &input)
{
    const MailEntry mail = selectedMail(MailFolder::Inbox, input);
    const MailOpening::Step replied = m_opening.use();
    setScreen(Screen::Compose);
    emit composeShown();
    // The new mail starts from the text the box showed, the mail quoted.
    emit draftChanged({ShownText::line(mail.party), ShownText::line(u"Re:"_s + mail.subject), input.body});
    // Last: a log that cannot be written leaves the reply begun.
    takeOpening(replied);
}

void PhoneSession::reEdit(const ScreenInput &input)
{
    const MailEntry mail = selectedMail(MailFolder::Outbox, input);
    setScreen(Screen::Compose);
    emit composeShown();
    emit draftChanged({ShownText::line(mail.party), ShownText::line(mail.subject), input.body});
}

bool PhoneSession::startSend(const ScreenInput &input, std::optional<MailMenuRow> rowAfter)
{
    if (!m_mailClient->send(input.recipient, input.subject, input.body))
        return false;
    m_sendOnItsWay = true;
    m_rowAfterSend = rowAfter;
    emit sendStarted();
    return true;
}

void PhoneSession::finishSend(const SendOutcome &outcome)
{
    // A send that no key of this phone made leads to no view.
    if (!std::exchange(m_sendOnItsWay, false))
        return;
    emit sendEnded(outcome.sent);
    if (!outcome.sent) {
        // No mailbox took the mail: the view stays as it was, the mail in it,
        // to be sent again.
        if (outcome.failure)
            report(*outcome.failure);
        return;
    }
    if (!m_rowAfterSend) {
        showMenuAfterSend(outcome);
        return;
    }
    if (const std::exception_ptr receiveFailure = openRow(*m_rowAfterSend, outcome))
        report(receiveFailure);
}

void PhoneSession::sendComposed(const ScreenInput &input)
{
    // The menu follows once the mail has gone, whether or not it went out;
    // at once when it names nobody.
    if (!startSend(input, std::nullopt))
        showMenuAfterSend({});
}

void PhoneSession::showMenuAfterSend(const SendOutcome &outcome)
{
    setScreen(Screen::MailMenu);
    emit mailMenuShown(MailMenu::captions());
    if (outcome.sent)
        emit sendingBannerKept();
    // What failed once the mail went out is shown over the menu.
    if (outcome.failure)
        report(*outcome.failure);
}

void PhoneSession::clickRow(const ScreenInput &input)
{
    if (sending())
        return;
    if (const std::optional<MailFolder> box = boxShownOn(m_screen)) {
        showMailAt(*box, input.selectedRow, input.rowsShown, MailOpening::Shown::ByPupil);
        return;
    }
    const std::optional<MailMenuRow> row = MailMenu::rowAt(input.selectedRow);
    if (m_screen != Screen::MailMenu || !row)
        return;
    // A new mail left filled in goes out first; the row's view opens once it has.
    if (startSend(input, row))
        return;
    if (const std::exception_ptr receiveFailure = openRow(*row, {}))
        std::rethrow_exception(receiveFailure);
}

std::exception_ptr PhoneSession::openRow(MailMenuRow row, const SendOutcome &send)
{
    // What came in meanwhile is taken in before a box opens. What the send
    // and the receiving failed at, once the mails are in, is shown over the
    // view asked for.
    const std::exception_ptr receiveFailure = failureOf([this] { m_mailClient->receive(); });
    // The box is shown whole before the log of its mail shown can fail.
    std::exception_ptr viewFailure;
    switch (row) {
    case MailMenuRow::Inbox:
        setScreen(Screen::Inbox);
        viewFailure = failureOf([this] { openBox(MailFolder::Inbox); });
        break;
    case MailMenuRow::Outbox:
        setScreen(Screen::Outbox);
        viewFailure = failureOf([this] { openBox(MailFolder::Outbox); });
        break;
    case MailMenuRow::Compose:
        setScreen(Screen::Compose);
        emit composeShown();
        emit draftChanged({std::nullopt, QString(), QString()});
        break;
    }
    if (send.sent)
        emit sendingBannerKept();
    // A send's failures have a box of their own, as they have after the send
    // key; the receiving's follow.
    if (send.failure)
        report(*send.failure);
    // One box for both: a log that cannot be written fails them alike.
    QList<std::exception_ptr> failures;
    for (const std::exception_ptr &failure : {receiveFailure, viewFailure}) {
        if (failure)
            failures.append(failure);
    }
    return failureOf([&failures] { raiseTogether(failures); });
}

void PhoneSession::showRowReachedByKey(const ScreenInput &input)
{
    if (const std::optional<MailFolder> box = boxShownOn(m_screen))
        showMailAt(*box, input.selectedRow, input.rowsShown, MailOpening::Shown::ByPupil);
}

void PhoneSession::arrivalAlertEnded()
{
    if (m_screen == Screen::Inbox)
        openBox(MailFolder::Inbox);
    else if (m_unreadMail.alertEnded())
        emit unreadMailMarkChanged(true);
}

void PhoneSession::clearUnreadMark()
{
    if (m_unreadMail.inboxOpenedOrEmptied())
        emit unreadMailMarkChanged(false);
}

void PhoneSession::openBox(MailFolder folder)
{
    // The pupil sees the inbox's mails: none waits unread.
    if (folder == MailFolder::Inbox)
        clearUnreadMark();
    emit boxShown(folder, m_mailClient->box(folder).count() > 0);
    fillMailList(folder, 0);
}

void PhoneSession::fillMailList(MailFolder folder, int row)
{
    QStringList rows = m_mailClient->box(folder).subjectsNewestFirst();
    for (QString &subject : rows)
        subject = ShownText::line(subject);
    if (rows.isEmpty()) {
        if (folder == MailFolder::Inbox)
            hideShownMail();
        emit mailListFilled(rows, -1);
        return;
    }
    const int selected = std::min(row, int(rows.size()) - 1);
    emit mailListFilled(rows, selected);
    showMailAt(folder, selected, int(rows.size()), MailOpening::Shown::ByPhone);
}

void PhoneSession::showMailAt(MailFolder folder, int row, int rowsShown, MailOpening::Shown how)
{
    const MailBox &box = m_mailClient->box(folder);
    const MailEntry mail = box.at(box.entryOfRow(row, rowsShown));
    const MailEntry shown{ShownText::line(mail.party), ShownText::line(mail.sentAt), ShownText::line(mail.subject),
                          ShownText::body(mail.body)};
    emit mailShown(folder, shown);
    lookForLink(shown.body);
    // Last: a log that cannot be written leaves the mail shown and its link found.
    if (folder == MailFolder::Inbox)
        takeOpening(m_opening.show(openedMailDetail(mail), how));
}

void PhoneSession::hideShownMail()
{
    m_opening.hide();
    m_dwellTimer->stop();
}

void PhoneSession::takeOpening(const MailOpening::Step &step)
{
    if (step.dwellStarts)
        m_dwellTimer->start();
    else if (!m_opening.dwelling())
        m_dwellTimer->stop();
    if (step.opened)
        m_activityLog.write(QString::fromUtf16(LogTitles::MailOpened), *step.opened);
}

void PhoneSession::lookForLink(const QString &shownBody)
{
    const std::optional<QString> link = MailLink::find(shownBody);
    if (link) {
        m_mailLink = *link;
        m_linkAddress = MailLink::toLocal(*link, m_pc.dataDir, QDir::separator());
    }
    emit mailLinkLooked(link.has_value());
}

void PhoneSession::deleteMail(const ScreenInput &input)
{
    const int row = input.selectedRow;
    if (row < 0)
        return;
    const std::optional<MailFolder> folder = boxShownOn(m_screen);
    if (!folder) {
        // Outside the boxes the key only looks for a link in the text shown.
        lookForLink(input.body);
        return;
    }
    MailBox &box = m_mailClient->box(*folder);
    box.remove(box.entryOfRow(row, input.rowsShown));
    fillMailList(*folder, row);
    if (box.count() == 0)
        emit boxEmptied(*folder);
}

void PhoneSession::openMailLink()
{
    const MailOpening::Step displayed = m_opening.use();
    setScreen(Screen::Page);
    requestPage(m_linkAddress);
    // After the page asked for, before the link: the mail was opened first.
    takeOpening(displayed);
    if (!m_mailLink.isEmpty())
        m_activityLog.write(QString::fromUtf16(LogTitles::MailLinkFollowed), m_mailLink);
}

void PhoneSession::composeSignUpMail()
{
    setScreen(Screen::Compose);
    emit composeShown();
    emit draftChanged({Recipients::SpamResponder, u"会員登録します"_s, u"メールを送ります"_s});
}

std::optional<Site> PhoneSession::takeOverNavigation(const QString &url)
{
    const std::optional<Site> site = siteFor(url);
    if (m_generatedPageOnItsWay || !site)
        return std::nullopt;
    m_generatedPageOnItsWay = true;
    return site;
}

GeneratedPage PhoneSession::runSite(Site site, const QString &url, const FormValues &form)
{
    BoardVisit boardVisit = BoardVisit::ListOnly;
    if (site == Site::Board) {
        boardVisit = m_boardShown ? BoardVisit::PostThenList : BoardVisit::ListOnly;
        m_boardShown = true;
    }
    return withPupilWords(PupilWords::failed(PupilWords::Failed::Page), [&] {
        GeneratedPage page = makeSitePage(site, url, form, boardVisit, m_pc);
        TextFile::rewrite(page.path, page.bytes);
        return page;
    });
}

void PhoneSession::logVisit(const GeneratedPage &page)
{
    if (page.log)
        m_activityLog.write(*page.log);
}

void PhoneSession::pageArrived(const QString &url, const QString &shownUrl)
{
    const PageArrival arrival = pageArrivalAt(url, shownUrl);
    if (arrival.opensSignUpMail)
        composeSignUpMail();
    if (arrival.endsGeneratedPage)
        m_generatedPageOnItsWay = false;
    if (arrival.leavesBoard)
        m_boardShown = false;
    for (const LogEntry &entry : arrival.log)
        m_activityLog.write(entry);
}
