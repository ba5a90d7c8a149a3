/*
 * Checks what the application ships against what it looks up at run time: localised texts,
 * resource pictures, splash images, embedded fonts and a few QML types. Text tests compare the
 * answers of ResourceManager with the .ts files and with the ids scraped from the sources, both
 * found through an environment variable that is checked before anything else runs. Picture and
 * splash tests turn a chosen URL into a resource path, load the image and measure its pixels. The
 * QML tests build small components from inline source and read back their properties or a grabbed
 * window. Tests that need a device put one into the shared ConvoloMobile instance, so singletons
 * are reset after each test and data row. Font registration is started once, at the beginning, and
 * completed by the tests that use the fonts.
 */
#include "ConvoloMobile.h"
#include "DeviceInfo.h"
#include "Fonts.h"
#include "MySplashScreenImage.h"
#include "PictureProvider.h"
#include "ResourceManager.h"
#include "TestEnv.h"
#include "Utility.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module has to be referenced by name, or the linker may drop its plugin.
// The inline components below that say "import Convolo" depend on it.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

namespace {
// The facts of a phone or tablet, which this machine is not.
class PhoneDevice : public DeviceInfo {
public:
    // The id is taken by value and moved into the member. Density, orientation and resolution are
    // independent of one another, so a test can describe contradictory devices, such as a portrait
    // one that reports 1280x720.
    PhoneDevice(QString platformId, int density, bool portrait, QSize resolution)
        : m_platformId(std::move(platformId))
        , m_density(density)
        , m_portrait(portrait)
        , m_resolution(resolution) {}
    int densityClass() const override { return m_density; }
    QString platformId() const override { return m_platformId; }
    QString manufacturer() const override { return QStringLiteral("test"); }
    bool isPortrait() const override { return m_portrait; }
    QSize screenResolution() const override { return m_resolution; }

private:
    QString m_platformId;
    // The splash rows use 0 for a density that is not known.
    int m_density;
    bool m_portrait;
    // Width first, then height. A default QSize() is invalid (-1 x -1) and serves as "resolution
    // not known".
    QSize m_resolution;
};

// Gives an empty string when the variable is not set. The paths built from it would then start at
// the file system root, which is why initTestCase checks it first.
QString sourceDir() {
    return qEnvironmentVariable("CONVOLO_SOURCE_DIR");
}

// For "es_ES" this gives <source dir>/resources/i18n/convolo_es_ES.ts.
QString tsFile(const QString &locale) {
    return sourceDir() + QStringLiteral("/resources/i18n/convolo_%1.ts").arg(locale);
}

// The id and file tests loop over this list, so a locale added here needs a .ts file with the full
// set of live ids. en_US is the source language and is the one locale whose translations may be
// unfinished.
const QStringList kLocales = {QStringLiteral("en_US"), QStringLiteral("es_ES"),
                              QStringLiteral("pt_BR")};

// One message of a .ts file.
struct TsMessage {
    // The English text. It doubles as the expected text wherever the translation is empty.
    QString source;
    QString translation;
    QString type; // "", "unfinished", "vanished" or "obsolete"
};

// Returns the messages keyed by id. A file that cannot be opened and one that is not well-formed
// XML both give an empty map, so callers have to check for emptiness or for the id they want. If
// an id occurs twice, the later message replaces the earlier one.
QMap<QString, TsMessage> readTs(const QString &path) {
    QMap<QString, TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QDomDocument doc;
    if (!doc.setContent(&file))
        return messages;
    // Searches the whole tree, so messages are found whichever context element they sit in.
    const QDomNodeList nodes = doc.elementsByTagName(QStringLiteral("message"));
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement m = nodes.at(i).toElement();
        const QDomElement tr = m.firstChildElement(QStringLiteral("translation"));
        // Absent elements and attributes read as empty strings. A message without a translation
        // element therefore gets an empty translation and an empty type, the same type as a
        // finished one.
        messages.insert(m.attribute(QStringLiteral("id")),
                        {m.firstChildElement(QStringLiteral("source")).text(), tr.text(),
                         tr.attribute(QStringLiteral("type"))});
    }
    return messages;
}

// The ids that the sources use: qsTrId in QML, qtTrId and QT_TRID_NOOP in C++.
QSet<QString> idsUsedInSources() {
    // The raw string needs its own delimiter "re" because the pattern contains a closing
    // parenthesis followed by a quote, which would end a plain raw string. Just literal ids match:
    // qsTrId("STATUS_BRB") yields STATUS_BRB, while an id held in a variable is not seen. \s* also
    // spans a line break after the parenthesis.
    static const QRegularExpression qml(QStringLiteral(R"re(qsTrId\(\s*"([A-Za-z0-9_]+)")re"));
    static const QRegularExpression cpp(
        QStringLiteral(R"re((?:qtTrId|QT_TRID_NOOP)\(\s*"([A-Za-z0-9_]+)")re"));
    QSet<QString> ids;
    QDirIterator it(sourceDir() + QStringLiteral("/src"),
                    {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        // Headers share the C++ pattern; .qml files alone use the other one.
        const QRegularExpression &re = path.endsWith(QLatin1String(".qml")) ? qml : cpp;
        auto matches = re.globalMatch(text);
        while (matches.hasNext())
            ids.insert(matches.next().captured(1));
    }
    return ids;
}

// Collects the distinct markers in a text. Since the result is a set, "%1 of %2" and "%2: %1, %1"
// compare equal: a translation may reorder or repeat placeholders but not drop or add one. One
// digit is read, so "%10" counts as "%1".
QSet<QString> placeholders(const QString &text) {
    static const QRegularExpression re(QStringLiteral("%[1-9]"));
    QSet<QString> found;
    auto matches = re.globalMatch(text);
    while (matches.hasNext())
        found.insert(matches.next().captured(0));
    return found;
}

// Keeps just the path of the URL and puts a colon before it: qrc:/splash/splash_ios.png becomes
// :/splash/splash_ios.png, the form QImage opens from the resources. A path that does not exist
// gives a null image, which the tests use as their existence check.
QImage resourceImage(const QUrl &url) {
    return QImage(QLatin1Char(':') + url.path());
}

// Picture on white, as grey levels: what the picture shows without its colours.
QVector<int> greyOnWhite(const QImage &image) {
    QVector<int> grey;
    // This format stores colours not multiplied by alpha. With premultiplied values the blend
    // below would apply alpha twice.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            // fromRgba keeps the alpha channel; the QColor constructor that takes a QRgb would
            // make the pixel opaque.
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            const double a = c.alphaF();
            const double lum = 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
            grey.append(qRound(a * lum + (1 - a) * 255));
        }
    }
    return grey;
}

// Mean colour of the picture's opaque pixels.
QColor meanColour(const QImage &image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            // Pixels less than half opaque are left out, so soft edges and the transparent ground
            // do not pull the mean away from the drawn colour.
            if (c.alpha() < 128)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return n > 0 ? QColor(qRound(r / n), qRound(g / n), qRound(b / n)) : QColor();
}

// Compares channel by channel, with the limit included and alpha ignored. Against #1565C0, whose
// red is 21, a red of 33 still passes at the default tolerance and 34 does not.
bool near(QColor a, QColor b, int tolerance = 12) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// statusPicturesDifferInColourAndShape compares these five in pairs, ten pairs in all, so a status
// added here must differ from all the others.
const QStringList kStatusPictures = {
    QStringLiteral("agent_status_online"), QStringLiteral("agent_status_offline"),
    QStringLiteral("agent_status_invisible"), QStringLiteral("agent_status_brb"),
    QStringLiteral("agent_status_away")};
} // namespace

// The localised texts, the pictures and splash images, the fonts and the row button face.
class TestResources : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // When initTestCase fails, Qt Test runs none of the test functions, so later code can take
        // the directory as given.
        QVERIFY2(!sourceDir().isEmpty(), "CONVOLO_SOURCE_DIR is not set");
        // As the console starts: the font files are added on a thread of their own.
        Fonts::startRegistering();
    }
    // Qt Test calls this after each test function and after each data row. Without it a device put
    // in by one row would still be there in the next, and splashWithoutDevice would not find an
    // application object without a platform.
    void cleanup() { TestEnv::resetSingletons(); }

    // The texts are written out here, while everyIdHasTextInEveryLocale takes its expectations
    // from the .ts files. Rewording one of these translations therefore needs an edit here as
    // well.
    void textOfKeyInLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("en invite") << "en_US"
                                   << "BTN_TITLE_INVITE"
                                   << "Invite";
        QTest::newRow("es invite") << "es_ES"
                                   << "BTN_TITLE_INVITE"
                                   << "Invitar";
        QTest::newRow("pt invite") << "pt_BR"
                                   << "BTN_TITLE_INVITE"
                                   << "Convidar";
        QTest::newRow("en fill all")
            << "en_US"
            << "TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES"
            << "Please fill in all the values: server address, server path, account, user name "
               "and password.";
        QTest::newRow("es sign-in failure") << "es_ES"
                                            << "COULD_NOT_BE_LOGGED_IN_PLEASE_TRY_LATER"
                                            << "No se ha podido iniciar sesión. Vuelve a "
                                               "intentarlo más tarde.";
        QTest::newRow("pt terminate") << "pt_BR"
                                      << "ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT"
                                      << "Tem certeza de que deseja encerrar esta conversa?";
        QTest::newRow("pt state pending") << "pt_BR"
                                          << "VISITOR_TRACKING_STATE_PENDING"
                                          << "Aguardando atendimento";
        QTest::newRow("es refresh tab") << "es_ES"
                                        << "TAB_TITLE_REFRESH"
                                        << "Frecuencia de actualización";
        QTest::newRow("es come back soon") << "es_ES"
                                           << "STATUS_BRB"
                                           << "Vuelvo enseguida";
        QTest::newRow("pt come back soon") << "pt_BR"
                                           << "STATUS_BRB"
                                           << "Volto já";
    }
    void textOfKeyInLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        ResourceManager rm;
        rm.setLocale(locale);
        QCOMPARE(rm.locale(), locale);
        // "resources" is the name of the one table that has texts. A lookup that finds nothing
        // returns the key itself, as the next comparison shows; other tests use this to detect a
        // missing text.
        QCOMPARE(rm.getString(QStringLiteral("resources"), key), text);
        // There is one table; no other table has texts.
        QCOMPARE(rm.getString(QStringLiteral("other"), key), key);
    }

    // A locale is looked up on its own: neither the previous locale's texts, nor English, nor
    // a locale whose name the requested one begins with stand in for it.
    void noOtherLanguageStandsIn_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("no such locale") << "fr_FR";
        QTest::newRow("language alone") << "pt";
        QTest::newRow("longer name of a known locale") << "pt_BR_old";
        QTest::newRow("file name") << "pt_BR.qm";
        QTest::newRow("path") << "../es_ES";
        QTest::newRow("country in small letters") << "es_es";
        QTest::newRow("empty") << "";
    }
    void noOtherLanguageStandsIn() {
        QFETCH(QString, locale);
        ResourceManager rm;
        // A locale that does have texts is loaded first, so that texts left over from it would
        // show up as "Invitar" after the switch.
        rm.setLocale(QStringLiteral("es_ES"));
        QCOMPARE(rm.getString(QStringLiteral("resources"), QStringLiteral("BTN_TITLE_INVITE")),
                 QStringLiteral("Invitar"));
        rm.setLocale(locale);
        // The requested name is reported back even though no texts were found for it.
        QCOMPARE(rm.locale(), locale);
        QCOMPARE(rm.getString(QStringLiteral("resources"), QStringLiteral("BTN_TITLE_INVITE")),
                 QStringLiteral("BTN_TITLE_INVITE"));
    }

    // Texts bound in QML follow each switch at once; a text copied when something happened
    // keeps its language until set again.
    void switchRetranslatesBoundTexts() {
        QQmlEngine engine;
        ResourceManager rm;
        // Bindings that call qsTrId are evaluated again only when their engine retranslates, so
        // the manager has to know the engine before the locale changes.
        rm.setEngine(&engine);
        rm.setLocale(QStringLiteral("en_US"));
        QQmlComponent component(&engine);
        component.setData(R"(import QtQuick
Item {
    property string caption: qsTrId("STATUS_BRB")
    property string title: qsTrId("ACTION_BAR_TITLE_WAITING")
    property string copied
    Component.onCompleted: copied = qsTrId("BTN_TITLE_MESSAGE")
})",
                          QUrl());
        // Declared after the engine and so destroyed before it; objects created from QML must not
        // outlive their engine.
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        QCOMPARE(item->property("caption").toString(), QStringLiteral("Come back soon"));
        QCOMPARE(item->property("title").toString(), QStringLiteral("Waiting requests"));

        rm.setLocale(QStringLiteral("pt_BR"));
        QCOMPARE(item->property("caption").toString(), QStringLiteral("Volto já"));
        QCOMPARE(item->property("title").toString(), QStringLiteral("Pedidos na fila"));
        // The handler assigned a plain value once, in English, so there is no binding left to
        // evaluate again.
        QCOMPARE(item->property("copied").toString(), QStringLiteral("Message"));

        rm.setLocale(QStringLiteral("es_ES"));
        QCOMPARE(item->property("caption").toString(), QStringLiteral("Vuelvo enseguida"));
        QCOMPARE(item->property("title").toString(), QStringLiteral("Solicitudes en espera"));

        rm.setLocale(QStringLiteral("en_US"));
        QCOMPARE(item->property("caption").toString(), QStringLiteral("Come back soon"));
    }

    // Every id that the code looks up, that a screen shows or that the sources use has a text
    // of its own in every locale.
    void everyIdHasTextInEveryLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("id");
        QSet<QString> ids = idsUsedInSources();
        for (const QString &key : ResourceManager::resourceKeys())
            ids.insert(key);
        for (const QString &id : ResourceManager::captionIds())
            ids.insert(id);
        // The order of a QSet is not defined, so the ids are sorted to keep the order of the rows
        // the same from run to run.
        QStringList sorted = ids.values();
        sorted.sort();
        for (const QString &locale : kLocales) {
            for (const QString &id : sorted)
                QTest::addRow("%s %s", qPrintable(locale), qPrintable(id)) << locale << id;
        }
    }
    void everyIdHasTextInEveryLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, id);
        ResourceManager rm;
        rm.setLocale(locale);
        const QString text = rm.getString(QStringLiteral("resources"), id);
        QVERIFY2(!text.trimmed().isEmpty(), "empty text");
        // A failed lookup returns the id, so a text equal to its id means that there is none. For
        // the same reason no real text may be spelled exactly like its id.
        QVERIFY2(text != id, "no text for the id");

        const QMap<QString, TsMessage> ts = readTs(tsFile(locale));
        QVERIFY2(ts.contains(id), "not in the translation file");
        // value() returns a copy, and binding it to a const reference keeps that copy alive to the
        // end of the function.
        const TsMessage &m = ts.value(id);
        // Ties the text served at run time to the .ts file, so translations loaded from an
        // outdated build of that file fail here. An empty translation means that the English
        // source text is shown.
        QCOMPARE(text, m.translation.isEmpty() ? m.source : m.translation);
        if (locale != QLatin1String("en_US")) {
            // An empty type marks a finished translation. "unfinished" fails here, and so does
            // "vanished" or "obsolete" for an id that is still in use.
            QVERIFY2(m.type.isEmpty(),
                     qPrintable(QStringLiteral("translation is %1, not done").arg(m.type)));
        }
    }

    // The three files hold the same live ids; every translation keeps the placeholders of
    // its English text.
    void translationFilesAgree() {
        QMap<QString, QMap<QString, TsMessage>> files;
        for (const QString &locale : kLocales) {
            files.insert(locale, readTs(tsFile(locale)));
            // readTs reports failure as an empty map. Without this check three unreadable files
            // would agree with one another and the test would pass.
            QVERIFY2(!files.value(locale).isEmpty(), qPrintable(tsFile(locale)));
        }
        // Messages marked vanished or obsolete stay in a .ts file after their id has gone from the
        // sources, so they are left out. Unfinished ones still count as live.
        const auto live = [](const QMap<QString, TsMessage> &messages) {
            QSet<QString> ids;
            for (auto it = messages.begin(); it != messages.end(); ++it) {
                if (it->type != QLatin1String("vanished") && it->type != QLatin1String("obsolete"))
                    ids.insert(it.key());
            }
            return ids;
        };
        const QSet<QString> english = live(files.value(QStringLiteral("en_US")));
        for (const QString &locale : kLocales) {
            // Set equality works in both directions: an id that is extra in one locale fails just
            // as a missing one does.
            QCOMPARE(live(files.value(locale)), english);
            const QMap<QString, TsMessage> &messages = files.value(locale);
            for (const QString &id : english) {
                const TsMessage &m = messages.value(id);
                QVERIFY2(!m.source.trimmed().isEmpty(),
                         qPrintable(QStringLiteral("%1 %2 has no English text").arg(locale, id)));
                const QString text = m.translation.isEmpty() ? m.source : m.translation;
                // Compared with the source text in the same file, not with the one in the en_US
                // file. When the translation is empty, text is the source itself and the check
                // passes trivially.
                QVERIFY2(placeholders(text) == placeholders(m.source),
                         qPrintable(QStringLiteral("%1 %2 changes the placeholders of \"%3\"")
                                        .arg(locale, id, m.source)));
            }
        }
    }

    void pictureInThreeVariants_data() {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"agent_status_online", "agent_status_offline", "agent_status_invisible",
              "agent_status_brb", "agent_status_away", "new_msg_arrived", "sign_in", "visitors",
              "agents", "sessions", "settings", "about_us", "exit", "chat_session_push",
              "chat_session_send_link", "chat_session_kill", "chat_session_close"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void pictureInThreeVariants() {
        QFETCH(QString, name);
        const QImage low = resourceImage(Utility::imageUrl(QStringLiteral("low_resolution"), name));
        const QImage medium =
            resourceImage(Utility::imageUrl(QStringLiteral("medium_resolution"), name));
        const QImage high =
            resourceImage(Utility::imageUrl(QStringLiteral("high_resolution"), name));
        QVERIFY(!low.isNull());
        QVERIFY(!medium.isNull());
        QVERIFY(!high.isNull());
        QVERIFY(low.width() >= 16);
        // 1x, 1.5x and 2x of the same picture.
        QCOMPARE(medium.width() * 2, low.width() * 3);
        QCOMPARE(medium.height() * 2, low.height() * 3);
        QCOMPARE(high.size(), low.size() * 2);
        // Something is drawn, on a transparent ground so it sits on any background.
        QVERIFY(meanColour(low).isValid());
        QCOMPARE(high.pixelColor(0, 0).alpha(), 0);
    }

    // The screens' resource pictures come through the pictures' provider, as the resources
    // hold them, scaled to fit a requested size; an address that is no resource stays as it is.
    void picturesThroughTheProvider_data() {
        QTest::addColumn<QUrl>("resource");
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected"); // invalid: the picture's own size
        QTest::addColumn<bool>("exists");
        const QUrl signIn = Utility::imageUrl(QStringLiteral("high_resolution"), "sign_in");
        const QUrl providedSignIn(QStringLiteral("image://pictures") + signIn.path());
        QTest::newRow("as it is") << signIn << providedSignIn << QSize() << QSize() << true;
        // A 0 in either size leaves that side open. QSize(24, 0) still counts as valid, because
        // validity means that neither side is negative; that is how these rows differ from the
        // ones with a default QSize().
        QTest::newRow("to a width")
            << signIn << providedSignIn << QSize(24, 0) << QSize(24, 0) << true;
        // In a box of 30 x 10 the height is the side that limits the picture, so the height is
        // expected exactly and the width just has to fit.
        QTest::newRow("within a box")
            << signIn << providedSignIn << QSize(30, 10) << QSize(0, 10) << true;
        QTest::newRow("splash") << QUrl(QStringLiteral("qrc:/splash/splash_screen.png"))
                                << QUrl(QStringLiteral("image://pictures/splash/splash_screen.png"))
                                << QSize() << QSize() << true;
        QTest::newRow("missing") << QUrl(QStringLiteral("qrc:/images/none.png"))
                                 << QUrl(QStringLiteral("image://pictures/images/none.png"))
                                 << QSize() << QSize() << false;
        QTest::newRow("a file") << QUrl(QStringLiteral("file:///tmp/a.png"))
                                << QUrl(QStringLiteral("file:///tmp/a.png")) << QSize() << QSize()
                                << false;
        QTest::newRow("nothing") << QUrl() << QUrl() << QSize() << QSize() << false;
    }
    void picturesThroughTheProvider() {
        QFETCH(QUrl, resource);
        QFETCH(QUrl, address);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        QFETCH(bool, exists);
        QCOMPARE(ResourceManager().picture(resource), address);
        // Addresses that were left unchanged never reach the provider, so those rows end with the
        // comparison above.
        if (address.scheme() != QLatin1String("image"))
            return;
        const QImage original = resourceImage(resource);
        PictureProvider provider;
        QSize size;
        // Has to be announced before the request that logs it. It also makes the warning
        // compulsory: the test fails if the message does not come.
        if (!exists)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^no picture :/images/none"));
        const QImage image = provider.requestImage(address.path().mid(1), &size, requested);
        if (!exists) {
            QVERIFY(image.isNull());
            QVERIFY(!size.isValid());
            return;
        }
        QVERIFY(!original.isNull());
        // The size handed back is that of the stored picture, also when the returned image has
        // been scaled.
        QCOMPARE(size, original.size());
        if (!expected.isValid()) {
            // QImage equality depends on the pixel format, so the original is first brought into
            // the format the provider chose.
            QCOMPARE(image, original.convertToFormat(image.format()));
            return;
        }
        // The side given, the other in proportion.
        if (expected.width() > 0) {
            QCOMPARE(image.width(), expected.width());
            // Whole-number proportion: a 64 x 48 original asked for at width 24 gives 48 * 24 / 64
            // = 18.
            QCOMPARE(image.height(), original.height() * expected.width() / original.width());
        } else {
            QCOMPARE(image.height(), expected.height());
            QVERIFY(image.width() <= requested.width());
        }
    }

    // Each status reads apart from every other both by its colour and by its shape in grey.
    void statusPicturesDifferInColourAndShape() {
        QMap<QString, QImage> pictures;
        for (const QString &name : kStatusPictures)
            pictures.insert(
                name, resourceImage(Utility::imageUrl(QStringLiteral("low_resolution"), name)));
        for (int i = 0; i < kStatusPictures.size(); ++i) {
            // Starting at i + 1 takes each pair once and never compares a picture with itself.
            for (int j = i + 1; j < kStatusPictures.size(); ++j) {
                const QString a = kStatusPictures.at(i);
                const QString b = kStatusPictures.at(j);
                const QColor ca = meanColour(pictures.value(a));
                const QColor cb = meanColour(pictures.value(b));
                // Sum of the three channel differences: (200, 60, 60) and (60, 180, 60) are 140 +
                // 120 + 0 = 260 apart. Anything up to and including 60 counts as the same colour.
                const int colourDistance = qAbs(ca.red() - cb.red()) +
                                           qAbs(ca.green() - cb.green()) +
                                           qAbs(ca.blue() - cb.blue());
                QVERIFY2(colourDistance > 60, qPrintable(a + " and " + b + " share a colour"));

                const QVector<int> ga = greyOnWhite(pictures.value(a));
                const QVector<int> gb = greyOnWhite(pictures.value(b));
                int differing = 0;
                // Goes through both lists by one index, so the status pictures must all have the
                // same low-resolution size.
                for (int k = 0; k < ga.size(); ++k) {
                    if (qAbs(ga.at(k) - gb.at(k)) > 48)
                        ++differing;
                }
                // More than a tenth of the pixels must differ by over 48 grey levels. In a 32 x 32
                // picture, which has 1024 pixels, 103 are enough and 102 are not.
                QVERIFY2(differing * 10 > ga.size(),
                         qPrintable(a + " and " + b + " look alike in grey"));
            }
        }
    }

    // The application shows the variant of the device's density class; above 320 the
    // high-resolution one.
    void pictureFollowsDensity_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QString>("variant");
        // The scale counted in halves, so that 1.5x can be the whole number 3.
        QTest::addColumn<int>("scaleInHalves");
        QTest::newRow("160") << 160 << "low_resolution" << 2;
        QTest::newRow("240") << 240 << "medium_resolution" << 3;
        QTest::newRow("320") << 320 << "high_resolution" << 4;
        QTest::newRow("480") << 480 << "high_resolution" << 4;
    }
    void pictureFollowsDensity() {
        QFETCH(int, density);
        QFETCH(QString, variant);
        QFETCH(int, scaleInHalves);
        Platform platform;
        platform.device =
            std::make_shared<PhoneDevice>(QStringLiteral("AND"), density, true, QSize(720, 1280));
        ConvoloMobile *app = ConvoloMobile::instance();
        // The platform is moved into the application, so the local variable must not be read
        // afterwards.
        app->setPlatform(std::move(platform));
        const QImage base = resourceImage(Utility::imageUrl(QStringLiteral("low_resolution"),
                                                            QStringLiteral("agent_status_away")));
        const QList<std::pair<QUrl, QString>> shown = {
            {app->awayPicture(), QStringLiteral("agent_status_away")},
            {app->onlinePicture(), QStringLiteral("agent_status_online")},
            {app->newMsgArrivedIcon(), QStringLiteral("new_msg_arrived")}};
        for (const auto &[url, name] : shown) {
            QCOMPARE(url, Utility::imageUrl(variant, name));
            const QImage image = resourceImage(url);
            // With a base width of 32 and a scale of 3 halves the shown image must be 48 wide, as
            // 48 * 2 = 32 * 3. The base is the away picture for all three entries, so the online
            // and new-message pictures must be as wide as that one.
            QCOMPARE(image.width() * 2, base.width() * scaleInHalves);
        }
    }

    // Resolutions here are width by height, while the file names give height first, so a 720 x
    // 1280 portrait screen expects 1280x720_portrait. The iOS rows expect one image whatever the
    // density, orientation or size; the others need both a density and a resolution, or they get
    // the general image.
    void splashChoice_data() {
        QTest::addColumn<QString>("platformId");
        QTest::addColumn<int>("density");
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<QSize>("resolution");
        QTest::addColumn<QString>("image");
        const QString ios = QStringLiteral("qrc:/splash/splash_ios.png");
        const QString general = QStringLiteral("qrc:/splash/splash_screen.png");
        QTest::newRow("iOS phone") << "IOS 17.2" << 320 << true << QSize(1170, 2532) << ios;
        QTest::newRow("iOS landscape, low density")
            << "IOS" << 160 << false << QSize(480, 320) << ios;
        QTest::newRow("iOS, nothing known") << "IOS" << 0 << true << QSize() << ios;
        QTest::newRow("160 portrait exact") << "AND" << 160 << true << QSize(320, 480)
                                            << "qrc:/splash/low_resolution/480x320_portrait.png";
        QTest::newRow("160 smallest portrait") << "AND" << 160 << true << QSize(240, 320)
                                               << "qrc:/splash/low_resolution/320x240_portrait.png";
        // No image is drawn for 800 x 480. The 960 x 540 one is off by 160 and 60, the 480 x 320
        // one by 320 and 160, so the former is expected.
        QTest::newRow("240 landscape closest")
            << "AND" << 240 << false << QSize(800, 480)
            << "qrc:/splash/medium_resolution/540x960_landscape.png";
        QTest::newRow("240 tablet landscape")
            << "AND" << 240 << false << QSize(1280, 800)
            << "qrc:/splash/medium_resolution/800x1280_landscape.png";
        QTest::newRow("320 portrait") << "AND" << 320 << true << QSize(720, 1280)
                                      << "qrc:/splash/high_resolution/1280x720_portrait.png";
        // The orientation flag decides, not the order of the two sides: 1280 x 720 on a portrait
        // device is treated as 720 x 1280.
        QTest::newRow("320 portrait, size given lying down")
            << "AND" << 320 << true << QSize(1280, 720)
            << "qrc:/splash/high_resolution/1280x720_portrait.png";
        QTest::newRow("320 landscape 1024x600")
            << "QNX" << 320 << false << QSize(1024, 600)
            << "qrc:/splash/high_resolution/600x1024_landscape.png";
        QTest::newRow("480 large phone") << "AND" << 480 << true << QSize(1080, 1920)
                                         << "qrc:/splash/high_resolution/1280x800_portrait.png";
        // 280 x 400 lies exactly half-way between 240 x 320 and 320 x 480, 40 and 80 away from
        // each.
        QTest::newRow("tie goes to the smaller screen")
            << "AND" << 160 << true << QSize(280, 400)
            << "qrc:/splash/low_resolution/320x240_portrait.png";
        QTest::newRow("desktop window") << "LNX" << 160 << true << QSize(400, 720)
                                        << "qrc:/splash/low_resolution/480x320_portrait.png";
        QTest::newRow("no density") << "AND" << 0 << true << QSize(720, 1280) << general;
        QTest::newRow("no resolution") << "AND" << 240 << true << QSize() << general;
    }
    void splashChoice() {
        QFETCH(QString, platformId);
        QFETCH(int, density);
        QFETCH(bool, portrait);
        QFETCH(QSize, resolution);
        QFETCH(QString, image);
        const QUrl chosen =
            MySplashScreenImage::splashImageFor(platformId, density, portrait, resolution);
        QCOMPARE(chosen, QUrl(image));
        QVERIFY2(!resourceImage(chosen).isNull(), "the chosen image is not in the resources");

        // The same through the application's device, in C++ and in QML.
        Platform platform;
        platform.device = std::make_shared<PhoneDevice>(platformId, density, portrait, resolution);
        // The device has to be in place before the source is read and before the engine is made,
        // so that the SplashImage singleton in QML works out its choice for this row.
        ConvoloMobile::instance()->setPlatform(std::move(platform));
        QCOMPARE(MySplashScreenImage().source(), QUrl(image));
        QQmlEngine engine;
        // The Convolo module lives in the resources under this path, and "import Convolo" is
        // resolved from there.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Convolo\nItem { property url s: "
                          "SplashImage.source }",
                          QUrl());
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        QCOMPARE(item->property("s").toUrl(), QUrl(image));
    }

    void splashWithoutDevice() {
        // A null device is a valid argument and gives the general image.
        QCOMPARE(MySplashScreenImage::splashImageFor(nullptr),
                 QUrl(QStringLiteral("qrc:/splash/splash_screen.png")));
        // The application object before its platform is handed in.
        QCOMPARE(MySplashScreenImage().source(),
                 QUrl(QStringLiteral("qrc:/splash/splash_screen.png")));
    }

    // Every sized splash image is in the resources, drawn at the screen size its name gives
    // (height x width).
    void splashImagesAreDrawnForTheirScreen_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        for (const char *variant : {"low_resolution", "medium_resolution", "high_resolution"}) {
            for (const char *name :
                 {"320x240_portrait", "480x320_portrait", "960x540_portrait", "1024x600_portrait",
                  "1280x720_portrait", "1280x800_portrait", "240x320_landscape",
                  "320x480_landscape", "540x960_landscape", "600x1024_landscape",
                  "720x1280_landscape", "800x1280_landscape"}) {
                // "480x320_portrait" is cut at the underscore and then at the "x" into 480 and
                // 320. The first number is the height, so the expected size is QSize(320, 480).
                // Twelve names in three variants make 36 rows.
                const QStringList dims = QString::fromLatin1(name)
                                             .section(QLatin1Char('_'), 0, 0)
                                             .split(QLatin1Char('x'));
                QTest::addRow("%s/%s", variant, name)
                    << QStringLiteral(":/splash/%1/%2.png")
                           .arg(QLatin1String(variant), QLatin1String(name))
                    << QSize(dims.at(1).toInt(), dims.at(0).toInt());
            }
        }
        // An invalid size makes the test skip the size comparison for the two images whose names
        // give no screen size.
        QTest::newRow("general") << ":/splash/splash_screen.png" << QSize();
        QTest::newRow("iOS") << ":/splash/splash_ios.png" << QSize();
    }
    void splashImagesAreDrawnForTheirScreen() {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY(!image.isNull());
        if (size.isValid())
            QCOMPARE(image.size(), size);
        // The console's mark sits in the middle of a dark ground.
        const QColor corner = image.pixelColor(0, 0);
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        QVERIFY(corner.lightness() < 80);
        // The middle must differ from the corner by more than 30 in at least one channel, so an
        // evenly filled image fails.
        QVERIFY(!near(corner, middle, 30));
    }

    void splashChoiceGivesOnlyImagesThatExist() {
        // Goes by the class's own list, so an image it can name but that has no row above is still
        // checked for existence.
        for (const QUrl &url : MySplashScreenImage::allSplashImages())
            QVERIFY2(!resourceImage(url).isNull(), qPrintable(url.toString()));
    }

    // Style names and family names are different things: RobotoRegular and RobotoBold belong to
    // one family and differ just in weight, hence the separate bold column.
    void embeddedFonts_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Lato") << "Lato"
                              << "Lato" << false;
        QTest::newRow("LatoLight") << "LatoLight"
                                   << "Lato Light" << false;
        QTest::newRow("LatoHairline") << "LatoHairline"
                                      << "Lato Hairline" << false;
        QTest::newRow("LatoBlack") << "LatoBlack"
                                   << "Lato Black" << false;
        QTest::newRow("RobotoRegular") << "RobotoRegular"
                                       << "Roboto" << false;
        QTest::newRow("RobotoBold") << "RobotoBold"
                                    << "Roboto" << true;
        QTest::newRow("FontAwesome") << "FontAwesome"
                                     << "FontAwesome" << false;
    }
    void embeddedFonts() {
        QFETCH(QString, style);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        // initTestCase merely started the registration on another thread. This call must return
        // with the fonts in place, because the lookups below follow at once.
        const QStringList registered = Fonts::registerEmbedded();
        QVERIFY2(registered.contains(family), qPrintable(registered.join(QLatin1Char(','))));
        QVERIFY(Fonts::styleFamilies().contains(style));
        // Registering again changes nothing.
        QCOMPARE(Fonts::registerEmbedded(), registered);

        // QFontInfo describes the font that was really matched, not the one asked for. A face that
        // is missing shows up here as the family the system put in its place.
        const QFontInfo byFont(Fonts::font(style));
        QCOMPARE(byFont.family(), family);
        QCOMPARE(byFont.bold(), bold);
        // The style name works as a family name, as the screens use it.
        QCOMPARE(QFontInfo(QFont(style)).family(), family);
    }

    void embeddedFaces() {
        Fonts::registerEmbedded();
        const QStringList lato = QFontDatabase::styles(QStringLiteral("Lato"));
        // The lists of styles are read per family. Light, Hairline and Black are families of their
        // own and not styles of Lato, so they are checked separately below.
        for (const char *face : {"Regular", "Italic", "Bold", "Bold Italic"})
            QVERIFY2(lato.contains(QLatin1String(face)), face);
        for (const char *family : {"Lato Light", "Lato Hairline", "Lato Black"}) {
            const QStringList styles = QFontDatabase::styles(QLatin1String(family));
            QVERIFY2(styles.contains(QStringLiteral("Regular")) &&
                         styles.contains(QStringLiteral("Italic")),
                     family);
        }
        // The icon font holds its symbols at private-use code points (a user, a comment).
        const QFontMetrics icons(Fonts::font(QStringLiteral("FontAwesome")));
        QVERIFY(icons.inFont(QChar(0xF007)));
        QVERIFY(icons.inFont(QChar(0xF075)));
    }

    // The row button face: the chrome colour fills the face inside its border, the face
    // shows in the border, and a disabled button is paler.
    void rowButtonSkin() {
        Fonts::registerEmbedded();
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(import QtQuick
import QtQuick.Window
import Convolo
Window {
    width: 220; height: 100; visible: true; color: "#FFFFFF"
    CustomButtonSkinRow {
        objectName: "rowButton"
        x: 20; y: 10; width: 180; height: 64
        chromeColor: "#1565C0"
        faceBorderWidth: 5
        faceCornerSize: 4
        text: "Invite"
    }
})",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        // Nothing can be grabbed usefully until the window is on screen, so this waits for the
        // expose event.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *button = window->findChild<QQuickItem *>(QStringLiteral("rowButton"));
        QVERIFY(button);
        // The property holds an item pointer. The cast gives null if the background is something
        // else, which the next check catches.
        auto *face = button->property("background").value<QQuickItem *>();
        QVERIFY(face);
        // The face is measured in window coordinates, because the button sits at (20, 10) and its
        // background need not cover it fully. These are used directly as pixel positions in the
        // screenshot, which requires a device pixel ratio of 1.
        const QRectF faceRect = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
        QVERIFY(faceRect.width() > 20 && faceRect.height() > 20);

        const QColor chrome(QStringLiteral("#1565C0"));
        QImage shot = window->grabWindow();
        // Kept as a test artefact, to be looked at.
        shot.save(QStringLiteral("row-button-skin.png"));
        const int midY = qRound(faceRect.center().y());
        // Within the border width, half-way down the left edge: the face, not the fill.
        const QPoint inBorder(qRound(faceRect.left() + 2), midY);
        QVERIFY2(!near(shot.pixelColor(inBorder), chrome),
                 qPrintable(shot.pixelColor(inBorder).name()));
        // Just inside the border, beside the caption: the fill.
        const QPoint inFill(qRound(faceRect.left() + 8), midY);
        QVERIFY2(near(shot.pixelColor(inFill), chrome), qPrintable(shot.pixelColor(inFill).name()));
        // The caption is drawn over the fill, in a light colour.
        bool captionShown = false;
        // One light pixel along the middle row is enough. The fill cannot be mistaken for the
        // caption: the lightness of #1565C0 is about (192 + 21) / 2 = 106, well under 200.
        for (int x = qRound(faceRect.left() + 8); x < faceRect.right() - 8; ++x)
            captionShown = captionShown || shot.pixelColor(x, midY).lightness() > 200;
        QVERIFY(captionShown);

        button->setProperty("enabled", false);
        // Grabs the window again and again until the colour has changed or the time limit is
        // reached, since the new look arrives with a later frame.
        QTRY_VERIFY(!near(window->grabWindow().pixelColor(inFill), chrome));
    }

    // The first-frame notice comes once the window has shown a frame, and only once.
    void firstFrameNotice() {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(import QtQuick
import QtQuick.Window
import Convolo
Window {
    id: window
    width: 120; height: 80; visible: true
    property alias frame: frame
    FirstFrame { id: frame; window: window }
})",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window);
        // The alias on the root window makes the inner object reachable from C++, where an id
        // alone is not visible.
        auto *frame = root->property("frame").value<QObject *>();
        QVERIFY(frame);
        // Creating the component does not run the event loop, so no frame can have been reported
        // yet.
        QVERIFY(!frame->property("shown").toBool());
        // The spy must exist before events are processed, or the one signal could be missed. The
        // signal is named as a string because the object is known here just as a QObject.
        QSignalSpy shown(frame, SIGNAL(shownChanged()));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(frame->property("shown").toBool());
        // Later frames change nothing.
        window->update();
        // update() merely schedules a frame, so a spy set up right after it still sees the swap.
        // Waiting for it makes sure that at least one more frame was shown before the notices are
        // counted.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        QTRY_VERIFY(!swapped.isEmpty());
        // Delivers notices still waiting in the queue, so that a second one would be counted
        // below.
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), 1);
        QVERIFY(frame->property("shown").toBool());
    }
};

// Creates the application object that fonts, windows and QML need and runs the test slots in the
// order of their declaration. The .moc file is included below because the Q_OBJECT class is
// defined in a .cpp file, where its generated code has to see the definition.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
