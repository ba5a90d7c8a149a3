/*
 * Runs in one of two modes chosen on the command line. With --prefill-settings it writes the demo
 * account into a database through ProfileWriter and exits. Otherwise it checks the options, builds
 * a DemoWorld, hands it to a DemoService, prints how to connect and stays in the Qt event loop,
 * where a timer keeps the world advancing. Its own checks return 2 for a bad option value, 1 for a
 * failed prefill and 3 when the service can't listen.
 */
#include "DemoContent.h"
#include "DemoService.h"
#include "DemoWorld.h"
#include "ProfileWriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

namespace {
// Goes into both the prefilled row and the simulated world, so a profile filled in one mode fits
// the service run in the other.
const QString kAccount = QStringLiteral("demo");
const QString kServicePath = QStringLiteral("convolo/");
// Not a secret: the demo account's password is shown at start and in the README.
const QString kDefaultPassword = QStringLiteral("demo-password");

// The stream buffers its text and a newline does not flush it, so code that keeps running
// afterwards has to call flush itself.
QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

// Error texts are not flushed by hand: the static stream is destroyed when main returns, and that
// writes them out.
QTextStream &err() {
    static QTextStream stream(stderr);
    return stream;
}
} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("convolo-demo-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Demo chat service for the console: a simulated web shop with agents, "
                       "visitors and chats, on 127.0.0.1 only."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption speedOption(
        QStringLiteral("speed"), QStringLiteral("Simulated seconds per real second (default 1)."),
        QStringLiteral("F"), QStringLiteral("1"));
    // This option has no default value, so isSet decides below between a given seed and a random
    // one.
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the simulation, to repeat a run."),
                                        QStringLiteral("S"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password"),
        QStringLiteral("Password of every agent of the demo account (default %1).")
            .arg(kDefaultPassword),
        QStringLiteral("P"), kDefaultPassword);
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Print only the start-up lines."));
    const QCommandLineOption prefillOption(
        QStringLiteral("prefill-settings"),
        QStringLiteral("Do not serve: fill the console's settings row in this convolo.db with "
                       "the demo account (only when it has none) and exit."),
        QStringLiteral("DB"));
    const QCommandLineOption serverUrlOption(
        QStringLiteral("server-url"), QStringLiteral("With --prefill-settings: the server URL."),
        QStringLiteral("URL"));
    const QCommandLineOption previousUrlOption(
        QStringLiteral("previous-server-url"),
        QStringLiteral("With --prefill-settings: the demo address of an earlier run, replaced "
                       "by --server-url when the row still holds it."),
        QStringLiteral("URL"));
    const QCommandLineOption signInOption(
        QStringLiteral("sign-in"),
        QStringLiteral("With --prefill-settings: also save the password (--password) and sign "
                       "in at start, for unattended runs."));
    const QCommandLineOption pollIntervalOption(
        QStringLiteral("poll-interval"),
        QStringLiteral("With --prefill-settings: the console polls every MS milliseconds."),
        QStringLiteral("MS"));
    const QCommandLineOption visitorsOption(
        QStringLiteral("visitors"),
        QStringLiteral("Load for long runs: keep N visitors on the site."), QStringLiteral("N"),
        QStringLiteral("0"));
    const QCommandLineOption chatsOption(
        QStringLiteral("chats"),
        QStringLiteral("Load for long runs: keep N chats in progress with every agent signed in "
                       "from a console, assigned without an accept."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({portOption, speedOption, seedOption, passwordOption, quietOption,
                       prefillOption, serverUrlOption, previousUrlOption, signInOption,
                       pollIntervalOption, visitorsOption, chatsOption});
    // Prints the help text or reports an unknown option and exits by itself, so the code below
    // sees only options that parsed.
    parser.process(app);

    // This branch comes before the checks of the service options, so a bad --port or --speed goes
    // unnoticed in this mode.
    if (parser.isSet(prefillOption)) {
        const QString url = parser.value(serverUrlOption);
        if (url.isEmpty()) {
            err() << "--prefill-settings needs --server-url\n";
            return 2;
        }
        ProfileWriter::Settings settings;
        settings.serverUrl = url;
        settings.serverPath = kServicePath;
        settings.accountName = kAccount;
        settings.userName = DemoContent::agents().first().username;
        // The password is copied only with --sign-in; otherwise the field stays empty, which
        // ProfileWriter takes as no automatic sign-in. An empty --password is refused because it
        // would quietly have that same effect.
        if (parser.isSet(signInOption)) {
            settings.password = parser.value(passwordOption);
            if (settings.password.isEmpty()) {
                err() << "--password must not be empty\n";
                return 2;
            }
        }
        // Without the option the interval stays 0 and ProfileWriter uses its own defaults. A 0
        // given explicitly is refused by the lower bound.
        if (parser.isSet(pollIntervalOption)) {
            bool intervalOk = false;
            settings.pollIntervalMs = parser.value(pollIntervalOption).toInt(&intervalOk);
            if (!intervalOk || settings.pollIntervalMs < 100 || settings.pollIntervalMs > 600000) {
                err() << "--poll-interval takes milliseconds from 100 to 600000\n";
                return 2;
            }
        }
        QString report;
        // Without --previous-server-url the value is empty, and an existing row is then left as it
        // is. The report goes to standard output on success and to standard error on failure.
        const bool ok = ProfileWriter::prefill(parser.value(prefillOption), settings,
                                               parser.value(previousUrlOption), &report);
        (ok ? out() : err()) << report << '\n';
        return ok ? 0 : 1;
    }

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Negative numbers and text already fail in toUInt; 65536 parses but is refused here, so the
    // later cast to quint16 can't lose digits.
    if (!ok || port > 65535) {
        err() << "--port takes a number from 0 to 65535\n";
        return 2;
    }
    const double speed = parser.value(speedOption).toDouble(&ok);
    // Written as !(speed > 0) so that NaN is refused too, since every ordered comparison with NaN
    // is false.
    if (!ok || !(speed > 0) || speed > 10000) {
        err() << "--speed takes a number above 0 and up to 10000\n";
        return 2;
    }
    // A random seed lies between 0 and 999999; one given with --seed may use the full 32 bits.
    // Either way it is printed at start so the run can be repeated.
    quint32 seed = QRandomGenerator::system()->generate() % 1000000;
    if (parser.isSet(seedOption)) {
        seed = parser.value(seedOption).toUInt(&ok);
        if (!ok) {
            err() << "--seed takes a whole number\n";
            return 2;
        }
    }
    const QString password = parser.value(passwordOption);
    if (password.isEmpty()) {
        err() << "--password must not be empty\n";
        return 2;
    }

    const int loadVisitors = parser.value(visitorsOption).toInt(&ok);
    // The result is stored before the next conversion overwrites ok. Otherwise "--visitors abc
    // --chats 5" would pass, with abc read as 0.
    const bool visitorsOk = ok && loadVisitors >= 0 && loadVisitors <= 100000;
    const int loadChats = parser.value(chatsOption).toInt(&ok);
    if (!visitorsOk || !ok || loadChats < 0 || loadChats > 10000) {
        err() << "--visitors takes a number from 0 to 100000, --chats from 0 to 10000\n";
        return 2;
    }

    const bool quiet = parser.isSet(quietOption);
    bool started = false; // the log begins below the start-up lines
    // started is captured by reference because it changes after the logger is handed over, and it
    // is declared before world so that it outlives it. Lines logged before the start-up text are
    // dropped, not kept for later.
    DemoWorld world(seed, speed, kAccount, [quiet, &started](const QString &line) {
        if (started && !quiet) {
            out() << line << '\n';
            out().flush();
        }
    });
    world.setLoad(loadVisitors, loadChats);
    // The service receives a pointer to world, so world must be declared first: locals are
    // destroyed in reverse order, and the service goes before it.
    DemoService service(&world, password);
    QString error;
    if (!service.listenLoopback(quint16(port), &error)) {
        err() << "cannot listen on 127.0.0.1:" << port << ": " << error << '\n';
        return 3;
    }

    // Uses the port the service reports, not the option, because --port 0 lets the system choose
    // one.
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(service.port());
    QStringList others;
    for (const DemoContent::AgentSeed &agent : DemoContent::agents().mid(1))
        others << agent.username;
    // Written straight to the stream and not through the logger, so --quiet still shows these
    // lines, including the seed and the password.
    out() << "Convolo demo chat service listening on " << url << '\n'
          << "  server URL    " << url << '\n'
          << "  server path   " << kServicePath << "  (any path ending in services/ works)\n"
          << "  account       " << kAccount << '\n'
          << "  user name     " << DemoContent::agents().first().username << "  ("
          << DemoContent::agents().first().name << ")\n"
          << "  password      " << password << '\n'
          << "  other agents  " << others.join(QStringLiteral(", ")) << "  (same password)\n"
          << "  simulation    speed " << speed << ", seed " << seed << "  (--seed " << seed
          << " repeats it)\n"
          << '\n';
    // Without this flush a script reading the output through a pipe could wait for the address
    // while it still sits in the buffer.
    out().flush();
    started = true;

    // The simulation also moves on between requests, so its log reads as it happens.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&world] { world.advance(); });
    // The interval is real time: at speed 1 a simulated second spans ten ticks, at speed 10000 one
    // tick covers 1000 simulated seconds.
    ticker.start(100);
    return QCoreApplication::exec();
}
