#include "ResourceManager.h"

#include "PictureProvider.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlEngine>

namespace {
// Keys that code passes to getString. lupdate reads the English text from the comment above
// each one; scripts/update-translations.sh keeps the three .ts files in step with these lists.
// A wrapped //% comment would lose its text, so the table is kept as written.
// clang-format off
const char *const kResourceKeys[] = {
    //% "Please fill in all the values: server address, server path, account, user name and password."
    QT_TRID_NOOP("TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES"),
    //% "Could not sign in. Please try again later."
    QT_TRID_NOOP("COULD_NOT_BE_LOGGED_IN_PLEASE_TRY_LATER"),
    //% "Browsing"
    QT_TRID_NOOP("VISITOR_TRACKING_STATE_BROWSING"),
    //% "Waiting for an agent"
    QT_TRID_NOOP("VISITOR_TRACKING_STATE_PENDING"),
    //% "Chatting"
    QT_TRID_NOOP("VISITOR_TRACKING_STATE_CHATTING"),
    //% "Attended"
    QT_TRID_NOOP("VISITOR_TRACKING_STATE_ATTENDED"),
    //% "Transferred"
    QT_TRID_NOOP("VISITOR_TRACKING_STATE_TRANSFERRED"),
    //% "Please wait, we are fetching the conversation for you…"
    QT_TRID_NOOP("TEXT_AREA_TITLE_PLEASE_WAIT_WE_ARE_PULLING_INFO_FOR_YOU"),
    //% "Pushed page:"
    QT_TRID_NOOP("PUSHED_PAGE"),
    //% "Are you sure you want to end this chat?"
    QT_TRID_NOOP("ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT"),
    //% "Chats in progress"
    QT_TRID_NOOP("ACTION_BAR_TITLE_ONLINE"),
    //% "Waiting requests"
    QT_TRID_NOOP("ACTION_BAR_TITLE_WAITING"),
    //% "Transferred chats"
    QT_TRID_NOOP("ACTION_BAR_TITLE_TRANSFERRED"),
    //% "Accept"
    QT_TRID_NOOP("BTN_TITLE_ACCEPT_CHAT"),
    //% "Chat"
    QT_TRID_NOOP("BTN_TITLE_CHAT"),
    //% "Transfer"
    QT_TRID_NOOP("BTN_TITLE_TRANSFER"),
    //% "Invite"
    QT_TRID_NOOP("BTN_TITLE_INVITE"),
    //% "Message"
    QT_TRID_NOOP("BTN_TITLE_MESSAGE"),
    //% "Invitation sent."
    QT_TRID_NOOP("LABEL_TITLE_INVITATION_SENT"),
    //% "Message sent."
    QT_TRID_NOOP("LABEL_TITLE_MESSAGE_SENT"),
    //% "Refresh intervals"
    QT_TRID_NOOP("TAB_TITLE_REFRESH"),
    //% "Alerts and language"
    QT_TRID_NOOP("TAB_TITLE_ALERT"),
};

// The fixed captions of the screens. The QML shows them with qsTrId; they are listed here too
// so that an id keeps its translations while no screen uses it yet.
const char *const kCaptions[] = {
    // Whole window and shared buttons.
    //% "Convolo Mobile"
    QT_TRID_NOOP("APP_TITLE"),
    //% "Close"
    QT_TRID_NOOP("BTN_TITLE_CLOSE"),
    //% "OK"
    QT_TRID_NOOP("BTN_TITLE_OK"),
    //% "Cancel"
    QT_TRID_NOOP("BTN_TITLE_CANCEL"),
    //% "Yes"
    QT_TRID_NOOP("BTN_TITLE_YES"),
    //% "No"
    QT_TRID_NOOP("BTN_TITLE_NO"),
    //% "Send"
    QT_TRID_NOOP("BTN_TITLE_SEND"),
    //% "Save"
    QT_TRID_NOOP("BTN_TITLE_SAVE"),
    //% "Back"
    QT_TRID_NOOP("BTN_TITLE_BACK"),
    // Status menu of the title bar.
    //% "Change status"
    QT_TRID_NOOP("STATUS_MENU_TITLE"),
    //% "Online"
    QT_TRID_NOOP("STATUS_ONLINE"),
    //% "Offline"
    QT_TRID_NOOP("STATUS_OFFLINE"),
    //% "Invisible"
    QT_TRID_NOOP("STATUS_INVISIBLE"),
    //% "Away"
    QT_TRID_NOOP("STATUS_AWAY"),
    //% "Come back soon"
    QT_TRID_NOOP("STATUS_BRB"),
    //% "New messages"
    QT_TRID_NOOP("NEW_MSG_ARRIVED_ICON"),
    // Sign-in screen.
    //% "Sign In"
    QT_TRID_NOOP("SIGN_IN_TITLE"),
    //% "Server address"
    QT_TRID_NOOP("SIGN_IN_SERVER_URL"),
    //% "Server path"
    QT_TRID_NOOP("SIGN_IN_SERVER_PATH"),
    //% "Account"
    QT_TRID_NOOP("SIGN_IN_ACCOUNT"),
    //% "User name"
    QT_TRID_NOOP("SIGN_IN_USERNAME"),
    //% "Password"
    QT_TRID_NOOP("SIGN_IN_PASSWORD"),
    //% "Reconnect automatically"
    QT_TRID_NOOP("SIGN_IN_AUTO_RECONNECT"),
    //% "Sign in automatically at start"
    QT_TRID_NOOP("SIGN_IN_SKIP_LOGIN"),
    //% "Remember password"
    QT_TRID_NOOP("SIGN_IN_SAVE_PASSWORD"),
    //% "Sign In"
    QT_TRID_NOOP("SIGN_IN_BTN"),
    // Dashboard.
    //% "Home"
    QT_TRID_NOOP("DASHBOARD_TITLE"),
    //% "Visitors"
    QT_TRID_NOOP("DASHBOARD_VISITORS"),
    //% "Agents"
    QT_TRID_NOOP("DASHBOARD_AGENTS"),
    //% "Chats"
    QT_TRID_NOOP("DASHBOARD_SESSIONS"),
    //% "Settings"
    QT_TRID_NOOP("DASHBOARD_SETTINGS"),
    //% "About"
    QT_TRID_NOOP("DASHBOARD_ABOUT_US"),
    //% "Exit"
    QT_TRID_NOOP("DASHBOARD_EXIT"),
    // Visitors screen and its message panel.
    //% "Visitors on the site"
    QT_TRID_NOOP("VISITORS_TITLE"),
    //% "Message to the visitor"
    QT_TRID_NOOP("SEND_MESSAGE_CAPTION"),
    // Agents screen.
    //% "Agents"
    QT_TRID_NOOP("AGENTS_TITLE"),
    // Sessions screen.
    //% "Chats"
    QT_TRID_NOOP("SESSIONS_TITLE"),
    //% "In progress"
    QT_TRID_NOOP("SESSIONS_TAB_ONLINE"),
    //% "Waiting"
    QT_TRID_NOOP("SESSIONS_TAB_WAITING"),
    //% "Transferred"
    QT_TRID_NOOP("SESSIONS_TAB_TRANSFERRED"),
    // Chat screen.
    //% "Write a message"
    QT_TRID_NOOP("CHAT_MESSAGE_PLACEHOLDER"),
    //% "Language: %1"
    QT_TRID_NOOP("CHAT_VISITOR_LANGUAGE"),
    //% "Push a page"
    QT_TRID_NOOP("CHAT_PUSH"),
    //% "Send a link"
    QT_TRID_NOOP("CHAT_SEND_LINK"),
    //% "End chat"
    QT_TRID_NOOP("CHAT_TERMINATE"),
    //% "Close"
    QT_TRID_NOOP("CHAT_CLOSE"),
    // Chat action panels.
    //% "Push a page"
    QT_TRID_NOOP("PUSH_PAGE_TITLE"),
    //% "Address of the page to open for the visitor"
    QT_TRID_NOOP("PUSH_PAGE_URL"),
    //% "Send a link"
    QT_TRID_NOOP("SEND_LINK_TITLE"),
    //% "Link address"
    QT_TRID_NOOP("SEND_LINK_URL"),
    //% "Link text"
    QT_TRID_NOOP("SEND_LINK_DESC"),
    //% "Transfer chat"
    QT_TRID_NOOP("TRANSFER_TITLE"),
    //% "Choose the agent who takes over this chat"
    QT_TRID_NOOP("TRANSFER_CAPTION"),
    // Settings screens.
    //% "Settings"
    QT_TRID_NOOP("SETTINGS_TITLE"),
    //% "Refresh"
    QT_TRID_NOOP("SETTINGS_TAB_REFRESH"),
    //% "Alerts"
    QT_TRID_NOOP("SETTINGS_TAB_ALERT"),
    //% "Refresh the visitors every (seconds)"
    QT_TRID_NOOP("SETTINGS_VISITOR_TRACKING_INTERVAL"),
    //% "Refresh agents and chats every (seconds)"
    QT_TRID_NOOP("SETTINGS_USER_INTERVAL"),
    //% "Check for new chat messages every (seconds)"
    QT_TRID_NOOP("SETTINGS_CHAT_INTERVAL"),
    //% "Each interval must be a number of seconds, 1 or more."
    QT_TRID_NOOP("SETTINGS_INVALID_INTERVAL"),
    //% "Language"
    QT_TRID_NOOP("SETTINGS_LANGUAGE"),
    //% "Play a sound for a new chat request"
    QT_TRID_NOOP("SETTINGS_SOUND_NEW_CHAT_REQUEST"),
    //% "Play a sound for a new chat message"
    QT_TRID_NOOP("SETTINGS_SOUND_NEW_CHAT_MESSAGE"),
    //% "Keep the screen on"
    QT_TRID_NOOP("SETTINGS_SCREEN_LIGHT"),
    // About screen.
    //% "About"
    QT_TRID_NOOP("ABOUT_TITLE"),
    //% "Convolo Mobile"
    QT_TRID_NOOP("ABOUT_NAME"),
    //% "Version %1"
    QT_TRID_NOOP("ABOUT_VERSION"),
    //% "The operator console for your web site's visitor chat: watch your visitors, answer their chats and hand chats over, from your phone or tablet."
    QT_TRID_NOOP("ABOUT_DESCRIPTION"),
    //% "Typefaces: Lato and Font Awesome, under the SIL Open Font License 1.1; Roboto, under the Apache License 2.0."
    QT_TRID_NOOP("ABOUT_CREDITS"),
};
// clang-format on

// A locale is a language and a country, e.g. "pt_BR"; anything else names no text file.
// Checked by hand: a pattern is compiled to machine code at its first use, at start-up, and
// mapping that code waits for the libraries other threads are loading then.
bool isLocaleName(const QString &locale) {
    const auto within = [](QChar c, char first, char last) {
        return c.unicode() >= uchar(first) && c.unicode() <= uchar(last);
    };
    const qsizetype language = locale.indexOf(QLatin1Char('_'));
    if (language < 2 || language > 3 || locale.size() != language + 3)
        return false;
    for (qsizetype i = 0; i < locale.size(); ++i) {
        const bool ok = i < language    ? within(locale[i], 'a', 'z')
                        : i == language ? true
                                        : within(locale[i], 'A', 'Z');
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

ResourceManager::ResourceManager(QObject *parent)
    : QObject(parent) {}

void ResourceManager::setEngine(QQmlEngine *engine) {
    m_engine = engine;
    if (engine && !engine->imageProvider(PictureProvider::NAME))
        engine->addImageProvider(PictureProvider::NAME, new PictureProvider);
}

QUrl ResourceManager::picture(const QUrl &resource) const {
    return PictureProvider::urlFor(resource);
}

ResourceManager::~ResourceManager() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QStringList ResourceManager::resourceKeys() {
    QStringList keys;
    for (const char *key : kResourceKeys)
        keys.append(QString::fromLatin1(key));
    return keys;
}

QStringList ResourceManager::captionIds() {
    QStringList ids;
    for (const char *id : kCaptions)
        ids.append(QString::fromLatin1(id));
    return ids;
}

QString ResourceManager::translationFile(const QString &locale) {
    return QStringLiteral(":/i18n/convolo_%1.qm").arg(locale);
}

QString ResourceManager::getString(const QString &table, const QString &key) const {
    if (table != RESOURCES_TABLE)
        return key;
    const QByteArray id = key.toUtf8();
    return qtTrId(id.constData());
}

void ResourceManager::setLocale(const QString &locale) {
    // Only the locale's own file: QTranslator::load would otherwise try shorter names.
    auto translator = std::make_unique<QTranslator>();
    const QString file = translationFile(locale);
    if (!isLocaleName(locale) || !QFileInfo::exists(file) || !translator->load(file))
        translator.reset();
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator = std::move(translator);
    if (m_translator)
        QCoreApplication::installTranslator(m_translator.get());
    const bool changed = locale != m_locale;
    m_locale = locale;
    if (m_engine)
        m_engine->retranslate();
    if (changed)
        emit localeChanged();
}
