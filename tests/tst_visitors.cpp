/*
 * Drives visitor tracking from the reply body to the screen and back to the server. Reply bodies
 * are either handed straight to the tracking handler or served by a local recording server to the
 * poll; both ways fill the one visitor list held by ConvoloMobile. Row objects and the visitors
 * screen read that list, and what the operator does on the screen is checked as the fields of a
 * request to visitors.php and as the panel that opens afterwards. The list, settings, locale and
 * open panels belong to singletons shared by the cases, so they are set up again before each case,
 * and each case ends by waiting for its outstanding requests. The later cases load the real window
 * and work it with clicks and keys.
 */
#include "ActionFaults.h"
#include "AgentsView.h"
#include "ConvoloManager.h"
#include "ConvoloMobile.h"
#include "CustomCallout.h"
#include "DBManager.h"
#include "HttpReqHandler.h"
#include "HttpRespHandlers.h"
#include "MD5.h"
#include "MessageViews.h"
#include "RecordingServer.h"
#include "ResourceManager.h"
#include "ScreenWindow.h"
#include "SendMessagePageView.h"
#include "TestEnv.h"
#include "UserSettings.h"
#include "VisitorTrackingManager.h"
#include "VisitorsFilter.h"
#include "VisitorsListItemRenderer.h"
#include "VisitorsView.h"
#include "XMLList.h"

#include "support/ReplyEntries.h"
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// A statically linked QML plugin is dropped by the linker unless something refers to it; without
// this import the window cases could not load the module's types.
Q_IMPORT_QML_PLUGIN(ConvoloPlugin)

// The visitor tracking reply, the visitor rows and the visitors screen.
class TestVisitors : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lives for one case: init() makes it and cleanup() destroys it first, which ends the requests
    // still open.
    std::unique_ptr<RecordingServer> m_server;
    // Only the observer set in init() moves this count, and cleanup() waits for it to come back to
    // zero.
    int m_outstanding = 0; // requests sent and not ended
    // Holds letters beyond ASCII and one character outside the basic plane, two UTF-16 units long,
    // so a step that narrowed the text before hashing would show in the PASSWORD comparison of
    // requestsOnTheWire().
    const QString m_password = QStringLiteral("pässwörd \U0001F511");

    // A callout of another class comes out as a null entry and is not left out, so the size of the
    // result still equals the number of open callouts.
    static QList<CustomCallout *> panels() {
        QList<CustomCallout *> list;
        for (QObject *o : ConvoloMobile::instance()->openCallouts())
            list << qobject_cast<CustomCallout *>(o);
        return list;
    }
    // The visitors screen on the main stack, with a reply's visitors listed.
    static VisitorsView *visitorsScreen(const QString &reply) {
        // The screen goes on the stack before the reply is handed over, so the list fills while
        // its view is already up.
        auto *view = new VisitorsView;
        ConvoloMobile::instance()->screenStack()->push(view);
        trackingReply(reply);
        return view;
    }
    // Callers select a visitor first and have no other panel open, since the first open callout is
    // taken to be the form. The result is null when no panel opened or its content is of another
    // class, which is why each caller checks it before use.
    static SendMessagePageView *messagePanel(VisitorsView *view) {
        view->sendMessageBtnClickHandler();
        CustomCallout *host = panels().value(0);
        if (!host)
            return nullptr;
        return qobject_cast<SendMessagePageView *>(host->contentView());
    }

    // The key is looked up in the locale in force at the time of the call, so an expected text has
    // to be fetched under the same locale as the reply it is compared with. It serves for button
    // and notice texts as well as for states.
    static QString stateText(const char *key) {
        return ConvoloMobile::instance()->resManager()->getString(QStringLiteral("resources"),
                                                                  QString::fromLatin1(key));
    }

    // Hands a reply body to the tracking handler as the exchange would.
    static void trackingReply(const QString &body) {
        // An empty body reads as a null entry and is a valid case, the one that empties the list.
        // Null from a body with text in it means the test's own XML is malformed. The check then
        // marks the case as failed, but it returns from this helper only, so the caller goes on.
        const XmlEntry reply = ReplyEntries::read(body.toUtf8());
        QVERIFY2(body.trimmed().isEmpty() || !reply.isNull(), qPrintable(body));
        HttpRespHandlers().visitorsTrackingResultHandler(reply);
    }

    // The empty Active attribute makes the visitor a browsing one. The title goes in unescaped, so
    // a caller can put markup or entities into it. All four values are filled in by one arg()
    // call, so a percent sign in one value is not taken for a placeholder of the next.
    static QString visitorXml(const QString &id, const QString &page, const QString &site,
                              const QString &title = QStringLiteral("Home")) {
        return QStringLiteral("<Visitor ID=\"%1\" Active=\"\"><TimeOnPage>%2</TimeOnPage>"
                              "<TimeOnSite>%3</TimeOnSite><CurrentPageTitle>%4</CurrentPageTitle>"
                              "</Visitor>")
            .arg(id, page, site, title);
    }

    // Ids run from 1 to count in list order, so id n sits at row n - 1. The visitor with changedId
    // gets 999 seconds on the page in place of 10; the default of -1 matches no id and leaves all
    // of them alike.
    static QString manyVisitors(int count, int changedId = -1) {
        QString body = QStringLiteral("<Visitors>");
        for (int i = 1; i <= count; ++i)
            body += visitorXml(QString::number(i), i == changedId ? "999" : "10", "20");
        return body + QStringLiteral("</Visitors>");
    }

    static XMLList *visitors() { return ConvoloMobile::instance()->visitorsXMLList(); }

private slots:
    // When this check fails QTest runs none of the cases, all of which place the database in this
    // directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init() {
        // The reset has to come before the rest: the database directory, locale and account
        // details set below are held by the singletons and have to be given to them again.
        TestEnv::resetSingletons();
        DBManager::getInstance()->setDatabaseDirectory(m_dir.path());
        // Some cases compare with literal English texts such as Browsing and with the language
        // code en, so the locale must not depend on the machine.
        ConvoloMobile::instance()->resManager()->setLocale(QStringLiteral("en_US"));
        m_server = std::make_unique<RecordingServer>();
        UserSettings *settings = ConvoloManager::userSettings();
        settings->setServerURL(m_server->url());
        // Joined with the server address and the service's own part, this gives the path
        // /chat/services/visitors.php that requestsOnTheWire() expects.
        settings->setServerPath(QStringLiteral("chat/"));
        settings->setUsername(QStringLiteral("ann@example.com"));
        settings->setPassword(m_password);
        // The ampersand and the blanks have to be escaped in a form body; sent raw, the ampersand
        // would cut the field short after "acme ".
        settings->setAccountName(QStringLiteral("acme & co"));
        ConvoloManager::getInstance()->setOperatorId(12);
        m_outstanding = 0;
        // Sent adds one and each other kind of event takes one away, so the count returns to zero
        // only if each request reports exactly one end. The lambda holds a pointer to this object,
        // so cleanup() takes it out again.
        HttpReqHandler::setObserver([this](const ExchangeEvent &event) {
            m_outstanding += event.kind == ExchangeEvent::Kind::Sent ? 1 : -1;
        });
    }
    void cleanup() {
        // Every request ends here, so that no late outcome opens a notice in the next case.
        m_server.reset();
        // The wait runs the event loop, so the failures caused by the closed server can arrive.
        // The observer must still be in place here, because it is what brings the count down.
        QTRY_COMPARE(m_outstanding, 0);
        HttpReqHandler::setObserver({});
    }

    // The rows pin down one rule: the empty text means browsing, 0 must be written exactly so, a
    // number above zero means chatting, and what fits none of these gets no state attribute.
    void stateFromActive_data() {
        QTest::addColumn<QString>("activeAttribute"); // the attribute as written in the reply
        QTest::addColumn<QString>("key");             // empty: no state attribute at all

        QTest::newRow("-2 transferred") << " Active=\"-2\""
                                        << "VISITOR_TRACKING_STATE_TRANSFERRED";
        QTest::newRow("-1 attended") << " Active=\"-1\""
                                     << "VISITOR_TRACKING_STATE_ATTENDED";
        QTest::newRow("0 pending") << " Active=\"0\""
                                   << "VISITOR_TRACKING_STATE_PENDING";
        QTest::newRow("5 chatting") << " Active=\"5\""
                                    << "VISITOR_TRACKING_STATE_CHATTING";
        // Above zero is enough, it need not be a whole number: 0.5 would be lost if the value were
        // cut to an integer first.
        QTest::newRow("0.5 chatting") << " Active=\"0.5\""
                                      << "VISITOR_TRACKING_STATE_CHATTING";
        QTest::newRow("empty browsing") << " Active=\"\""
                                        << "VISITOR_TRACKING_STATE_BROWSING";
        // A missing attribute differs from an empty one: the empty one means browsing, the missing
        // one gives no state.
        QTest::newRow("absent") << ""
                                << "";
        QTest::newRow("-3") << " Active=\"-3\""
                            << "";
        // As a number 00 is zero, so it is not above zero, and as text it is not 0, so it falls
        // between the two rules. The same holds for 0.0 below.
        QTest::newRow("00 is not 0") << " Active=\"00\""
                                     << "";
        QTest::newRow("0.0 is not 0") << " Active=\"0.0\""
                                      << "";
        QTest::newRow("not a number") << " Active=\"abc\""
                                      << "";
        // A single blank is neither the empty text nor a number, so it does not count as browsing.
        QTest::newRow("blank") << " Active=\" \""
                               << "";
        // The state is the console's own text: one the reply brings is never shown.
        QTest::newRow("reply's own state, none due") << " state=\"Call me\" Active=\"00\""
                                                     << "";
        QTest::newRow("reply's own state, no Active") << " state=\";\""
                                                      << "";
        QTest::newRow("reply's own state replaced") << " Active=\"0\" state=\"x\""
                                                    << "VISITOR_TRACKING_STATE_PENDING";
    }
    void stateFromActive() {
        QFETCH(QString, activeAttribute);
        QFETCH(QString, key);
        // The attribute text brings its own leading blank, so an empty one leaves a plain Visitor
        // element with nothing but its ID.
        trackingReply(
            QStringLiteral("<Visitors><Visitor ID=\"7\"%1/></Visitors>").arg(activeAttribute));
        QCOMPARE(visitors()->count(), 1);
        const XmlEntry entry = visitors()->at(0);
        // The presence of the attribute is checked and not just its text: where no state is due,
        // one that came with the reply has to be removed, not blanked.
        QCOMPARE(entry.hasAttribute(u"state"), !key.isEmpty());
        if (!key.isEmpty())
            QCOMPARE(entry.attribute(u"state"), stateText(key.toLatin1().constData()));

        // The row gets the entry directly, without a list, and must show an empty label when the
        // entry has no state.
        VisitorsListItemRenderer row;
        row.setData(entry);
        QCOMPARE(row.activityLabel(), key.isEmpty() ? QString() : entry.attribute(u"state"));
    }

    // The clock is hours, minutes and seconds within one day. Text that gives no number, an empty
    // element and a missing one all count as zero seconds.
    void clockTexts_data() {
        QTest::addColumn<QString>("child"); // the TimeOnPage child as written; empty: absent
        QTest::addColumn<QString>("clock");

        QTest::newRow("75") << "<TimeOnPage>75</TimeOnPage>"
                            << "00:01:15";
        QTest::newRow("75.9 drops the fraction") << "<TimeOnPage>75.9</TimeOnPage>"
                                                 << "00:01:15";
        QTest::newRow("3661") << "<TimeOnPage>3661</TimeOnPage>"
                              << "01:01:01";
        // 3725 is 3600 + 120 + 5, hence one hour, two minutes and five seconds; each part is
        // padded to two digits.
        QTest::newRow("3725") << "<TimeOnPage>3725</TimeOnPage>"
                              << "01:02:05";
        // 90000 is 86400 + 3600: the full day drops out and one hour is left.
        QTest::newRow("90000 loses the day") << "<TimeOnPage>90000</TimeOnPage>"
                                             << "01:00:00";
        QTest::newRow("86400") << "<TimeOnPage>86400</TimeOnPage>"
                               << "00:00:00";
        QTest::newRow("padded") << "<TimeOnPage>  59 </TimeOnPage>"
                                << "00:00:59";
        QTest::newRow("empty") << "<TimeOnPage/>"
                               << "00:00:00";
        QTest::newRow("not a number") << "<TimeOnPage>soon</TimeOnPage>"
                                      << "00:00:00";
        QTest::newRow("absent") << ""
                                << "00:00:00";
    }
    void clockTexts() {
        QFETCH(QString, child);
        QFETCH(QString, clock);
        // Only the page time varies; the site time stays at 59 seconds, so a mix-up of the two
        // clocks would show in each row but the padded one.
        trackingReply(
            QStringLiteral("<Visitors><Visitor ID=\"1\">%1<TimeOnSite>59</TimeOnSite></Visitor>"
                           "</Visitors>")
                .arg(child));
        const XmlEntry entry = visitors()->at(0);
        // These two children are not in the reply: the handler works them out from the raw seconds
        // and adds them to the entry.
        QCOMPARE(entry.childText(u"FormattedTimeOnPage"), clock);
        QCOMPARE(entry.childText(u"FormattedTimeOnSite"), QString("00:00:59"));

        // The row works the times out itself, page time first.
        VisitorsListItemRenderer row;
        row.setData(entry);
        QCOMPARE(row.timeOnSiteAndPageLabel(), clock + "/00:00:59");
    }

    // A reply may already carry a child with the name the handler writes. Its text has to give way
    // to the computed clock, and the site clock is added even though the reply has no TimeOnSite.
    void formattedChildReplacedNotDoubled() {
        trackingReply("<Visitors><Visitor ID=\"1\"><TimeOnPage>75</TimeOnPage>"
                      "<FormattedTimeOnPage>old</FormattedTimeOnPage></Visitor></Visitors>");
        const XmlEntry entry = visitors()->at(0);
        // The number of children is checked first, because reading a single text would not reveal
        // a second element of the same name.
        QCOMPARE(entry.childTexts(u"FormattedTimeOnPage").size(), 1);
        QCOMPARE(entry.childText(u"FormattedTimeOnPage"), QString("00:01:15"));
        QCOMPARE(entry.childText(u"FormattedTimeOnSite"), QString("00:00:00"));
    }

    void rowFilling() {
        // The first title mixes an escaped tag, which is plain text, with a real b element. The
        // label keeps the former, leaves out the words inside the latter and loses the blank
        // before it. The second visitor has nothing but an ID.
        trackingReply("<Visitors>" +
                      visitorXml("42", "3725", "59", "&lt;img src=x&gt; Prices <b>bold</b>") +
                      "<Visitor ID=\"43\"/></Visitors>");
        VisitorsListItemRenderer row;
        row.setList(visitors());
        row.setRow(0);
        QCOMPARE(row.caption(), QString("42"));
        QCOMPARE(row.activityLabel(), stateText("VISITOR_TRACKING_STATE_BROWSING"));
        // The title's own text as it stands; the row shows it as plain text.
        QCOMPARE(row.urlLabel(), QString("<img src=x> Prices"));
        // 3725 seconds on the page and 59 on the site.
        QCOMPARE(row.timeOnSiteAndPageLabel(), QString("01:02:05/00:00:59"));
        QCOMPARE(row.inviteBtnLabel(), stateText("BTN_TITLE_INVITE"));
        QCOMPARE(row.sendMessageBtnLabel(), stateText("BTN_TITLE_MESSAGE"));

        // The same row object is filled again from the bare visitor, so the labels left over from
        // the first one must be cleared and not kept.
        row.setRow(1);
        QCOMPARE(row.caption(), QString("43"));
        QCOMPARE(row.activityLabel(), QString());
        QCOMPARE(row.urlLabel(), QString());
        QCOMPARE(row.timeOnSiteAndPageLabel(), QString("00:00:00/00:00:00"));
    }

    // A refill tells the labels whose text changed, and those alone: a poll that moves only
    // the clocks re-lays out only the clock label of each row.
    void rowTellsOnlyChangedLabels_data() {
        // Each row is compared with a first reply that lists visitor 42, browsing the page Home,
        // with 75 seconds on the page and 59 on the site.
        QTest::addColumn<QString>("next"); // the visitor of the second reply
        QTest::addColumn<QStringList>("told");

        QTest::newRow("the same") << visitorXml("42", "75", "59") << QStringList{};
        QTest::newRow("clocks moved")
            << visitorXml("42", "85", "69") << QStringList{"timeOnSiteAndPageLabel"};
        // The title goes from Home to Cart and the clocks from 00:01:15/00:00:59 to
        // 00:00:00/00:01:09, so exactly two labels differ.
        QTest::newRow("another page") << visitorXml("42", "0", "69", "Cart")
                                      << QStringList{"urlLabel", "timeOnSiteAndPageLabel"};
        // The empty Active becomes 12, a number above zero, so the state text turns from browsing
        // to chatting while the rest stays the same.
        QTest::newRow("chatting now")
            << visitorXml("42", "75", "59").replace("Active=\"\"", "Active=\"12\"")
            << QStringList{"activityLabel"};
        // Even with another visitor in the row, only the label whose text differs is told: title,
        // state and clocks happen to be equal here.
        QTest::newRow("another visitor in the row")
            << visitorXml("43", "75", "59") << QStringList{"caption"};
    }
    void rowTellsOnlyChangedLabels() {
        QFETCH(QString, next);
        QFETCH(QStringList, told);
        trackingReply("<Visitors>" + visitorXml("42", "75", "59") + "</Visitors>");
        VisitorsListItemRenderer row;
        row.setList(visitors());
        row.setRow(0);
        const QStringList labels{"caption",        "activityLabel",
                                 "urlLabel",       "timeOnSiteAndPageLabel",
                                 "inviteBtnLabel", "sendMessageBtnLabel"};
        // A QSignalSpy cannot be copied, so the list holds shared pointers. The spies stand in the
        // order of the labels, and the loop at the end pairs the two by index.
        QList<std::shared_ptr<QSignalSpy>> spies;
        // The leading 2 is the code that the SIGNAL() macro puts before a signature; a signal name
        // built at run time has to bring it itself. The spies start after the first fill, whose
        // own signals are therefore not counted.
        for (const QString &label : labels)
            spies.append(std::make_shared<QSignalSpy>(
                &row, QByteArray("2" + label.toLatin1() + "Changed()").constData()));

        // There is no delegate here to bind the row to its list entry, so the test passes on the
        // new revision itself, and that is what triggers the refill.
        trackingReply("<Visitors>" + next + "</Visitors>");
        row.setRevision(visitors()->revisionAt(0));
        QStringList heard;
        for (int i = 0; i < labels.size(); ++i) {
            // A label told twice in one refill fails here; it would otherwise look the same as one
            // told once.
            QVERIFY(spies.at(i)->size() <= 1);
            if (spies.at(i)->size() == 1)
                heard << labels.at(i);
        }
        QCOMPARE(heard, told);
    }

    void onlyVisitorsWithoutNamespace_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("ids");

        QTest::newRow("document order")
            << "<r><Visitor ID=\"3\"/><Other ID=\"9\"/><Visitor ID=\"1\"/></r>"
            << QStringList{"3", "1"};
        QTest::newRow("namespaced visitor is not one")
            << "<r xmlns:x=\"urn:x\"><x:Visitor ID=\"5\"/><Visitor ID=\"6\"/></r>"
            << QStringList{"6"};
        // A default namespace covers the unprefixed children too, so this Visitor belongs to urn:x
        // and is passed over.
        QTest::newRow("default namespace")
            << "<r xmlns=\"urn:x\"><Visitor ID=\"5\"/></r>" << QStringList{};
        QTest::newRow("nested visitor is not one")
            << "<r><Group><Visitor ID=\"5\"/></Group></r>" << QStringList{};
        QTest::newRow("no visitors") << "<r/>" << QStringList{};
        QTest::newRow("empty body") << "" << QStringList{};
    }
    void onlyVisitorsWithoutNamespace() {
        QFETCH(QString, body);
        QFETCH(QStringList, ids);
        // Three visitors are listed first, so an empty result proves that the second reply cleared
        // the list and not merely that it was never filled.
        trackingReply(manyVisitors(3));
        trackingReply(body);
        QStringList got;
        for (const XmlEntry &e : visitors()->entries())
            got << e.attribute(u"ID");
        QCOMPARE(got, ids);
    }

    void refreshChangesOnlyTheChangedRow() {
        trackingReply(manyVisitors(300));
        // The spies are attached after the first fill, so they count what the refreshes do and
        // nothing else.
        QSignalSpy reset(visitors(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(visitors(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(visitors(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy moved(visitors(), &QAbstractItemModel::rowsMoved);
        QSignalSpy changed(visitors(), &QAbstractItemModel::dataChanged);

        trackingReply(manyVisitors(300, 120));
        // The list must be updated in place: a reset or a remove and insert would give the same
        // content, but the view would have to rebuild its rows.
        QCOMPARE(reset.size() + inserted.size() + removed.size() + moved.size(), 0);
        QCOMPARE(changed.size(), 1);
        // Id 120 stands at row 119. The first and the last row of the signal are both checked, so
        // a range that takes in neighbours fails.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 119);
        QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 119);
        // 999 seconds are 16 minutes and 39 seconds.
        QCOMPARE(visitors()->at(119).childText(u"FormattedTimeOnPage"), QString("00:16:39"));

        // A visitor who leaves takes only its own row.
        changed.clear();
        QString body = QStringLiteral("<Visitors>");
        // Visitor 120 keeps its 999 seconds from the reply before, so the missing visitor 7 is the
        // only difference between the two.
        for (int i = 1; i <= 300; ++i) {
            if (i != 7)
                body += visitorXml(QString::number(i), i == 120 ? "999" : "10", "20");
        }
        trackingReply(body + "</Visitors>");
        QCOMPARE(reset.size() + inserted.size() + moved.size(), 0);
        QCOMPARE(removed.size(), 1);
        // Argument 1 of rowsRemoved is the first row taken out; id 7 stood at row 6.
        QCOMPARE(removed.at(0).at(1).toInt(), 6);
        QCOMPARE(changed.size(), 0);
    }

    void selectionOnlyByANewSelection() {
        trackingReply("<Visitors>" + visitorXml("11", "1", "1") + visitorXml("12", "1", "1") +
                      visitorXml("13", "1", "1") + "</Visitors>");
        // This view is not put on the screen stack; it follows the shared list all the same.
        VisitorsView view;
        QVERIFY(view.selectedVisitorNode().isNull());
        QCOMPARE(view.selectedRow(), -1);
        view.visitorsListChangeHandler(1);
        // Kept to compare with after each refresh: the selected entry is to stay this one until
        // another row is touched, while the highlighted row may come and go.
        const XmlEntry chosen = view.selectedVisitorNode();
        QCOMPARE(chosen.attribute(u"ID"), QString("12"));
        // The row is told again only when it moves: every row's colour follows it.
        QSignalSpy rowTold(&view, &VisitorsView::selectedRowChanged);
        // The times change but visitor 12 stays at row 1, so the selected row has nothing to tell.
        trackingReply("<Visitors>" + visitorXml("11", "2", "2") + visitorXml("12", "2", "2") +
                      visitorXml("13", "2", "2") + "</Visitors>");
        QCOMPARE(rowTold.size(), 0);

        // A refresh that drops the visitor leaves the selection as it was.
        trackingReply("<Visitors>" + visitorXml("13", "2", "2") + "</Visitors>");
        // The selection and the highlighted row part here: the entry is still selected, but with
        // no row to show it the index falls to -1, which is told once.
        QVERIFY(view.selectedVisitorNode() == chosen);
        QCOMPARE(view.selectedRow(), -1);
        QCOMPARE(rowTold.size(), 1);
        // A refresh that lists it again highlights its row, the entry of the new reply.
        trackingReply("<Visitors>" + visitorXml("13", "2", "2") + visitorXml("12", "3", "3") +
                      "</Visitors>");
        QVERIFY(view.selectedVisitorNode() == chosen);
        // Visitor 12 now stands second in the new reply, so the index goes from -1 to 1; that is
        // the second telling since the spy was set.
        QCOMPARE(view.selectedRow(), 1);
        QCOMPARE(rowTold.size(), 2);
        // A touch on a row that is not there selects nothing.
        view.visitorsListChangeHandler(5);
        QVERIFY(view.selectedVisitorNode() == chosen);
    }

    void trackingPollFillsTheList() {
        // The reply has to be in place before tracking starts, because the first poll may go out
        // at once.
        m_server->setDefaultReply("visitors.php",
                                  RecordingServer::Reply::xml(manyVisitors(3).toUtf8()));
        VisitorTrackingManager::getInstance()->startVisitorTracking();
        QTRY_COMPARE(visitors()->count(), 3);
        // These visitors carry an empty Active attribute, which reads as browsing.
        QCOMPARE(visitors()->at(2).attribute(u"state"), QString("Browsing"));
        QCOMPARE(m_server->lastRequest("visitors.php").field("LANGUAGE"), QString("en"));

        // The state texts are looked up with each reply: a new language shows in the next one.
        ConvoloMobile::instance()->resManager()->setLocale("es_ES");
        // Two visitors take the place of three, so the change of the count tells that the new
        // reply has been applied before the texts are compared.
        m_server->setDefaultReply(
            "visitors.php", RecordingServer::Reply::xml("<r><Visitor ID=\"1\" Active=\"3\"/>"
                                                        "<Visitor ID=\"4\" Active=\"\"/></r>"));
        VisitorTrackingManager::getInstance()->visitorTrackingTimer()->restartTimer();
        QTRY_COMPARE(visitors()->count(), 2);
        // Active is 3 here, above zero, hence the Spanish text for chatting; the second visitor's
        // empty value gives the one for browsing.
        QCOMPARE(visitors()->at(0).attribute(u"state"), QString("Chateando"));
        QCOMPARE(visitors()->at(1).attribute(u"state"), QString("Navegando"));
        // Stopped before the case ends, so that the timer does not send further polls while
        // cleanup() waits for the outstanding requests to reach zero.
        VisitorTrackingManager::getInstance()->stopVisitorTracking();
        ConvoloMobile::instance()->resManager()->setLocale("en_US");
    }

    void requestsOnTheWire_data() {
        QTest::addColumn<QString>("visitorId");
        QTest::addColumn<QString>("message"); // empty: the invitation
        QTest::addColumn<QString>("request");

        QTest::newRow("invite") << "42"
                                << ""
                                << "42";
        // The visitor's id travels as a number, so leading zeros are lost on the way: 007 is asked
        // for as 7.
        QTest::newRow("invite, leading zeros") << "007"
                                               << ""
                                               << "7";
        // The blanks and line feeds around the words are part of what was typed and must arrive;
        // only a message made of nothing else is held back.
        QTest::newRow("message as typed") << "42"
                                          << "  Hello & welcome\n  "
                                          << "42";
        // In a form body an unescaped plus sign reads as a blank and a percent sign starts an
        // escape, so both have to be encoded to arrive as typed.
        QTest::newRow("message, leading zeros") << "0042"
                                                << "+50% off?"
                                                << "42";
    }
    void requestsOnTheWire() {
        QFETCH(QString, visitorId);
        QFETCH(QString, message);
        QFETCH(QString, request);
        VisitorsView *view = visitorsScreen("<r>" + visitorXml(visitorId, "1", "1") + "</r>");
        view->visitorsListChangeHandler(0);
        // The comparison below covers the order of the fields as well as their names. An
        // invitation sends these eight, and a message adds PMESSAGE at the end.
        QStringList names = {"USERNAME", "PASSWORD", "ACTION",  "REQUEST",
                             "RECORD",   "DATETIME", "ACCOUNT", "OPERATORID"};
        if (message.isEmpty()) {
            view->inviteChatBtnClickHandler();
        } else {
            SendMessagePageView *form = messagePanel(view);
            QVERIFY(form);
            form->setMessage(message);
            form->sendBtnClickHandler();
            names << "PMESSAGE";
        }
        QVERIFY(m_server->waitForRequest("visitors.php"));
        const RecordingServer::Request sent = m_server->lastRequest("visitors.php");
        QCOMPARE(sent.path, QString("/chat/services/visitors.php"));
        QCOMPARE(sent.fieldNames(), names);
        QCOMPARE(sent.field("USERNAME"), QString("ann@example.com"));
        // The password leaves as its MD5 hash, not as the text in the settings.
        QCOMPARE(sent.field("PASSWORD"), MD5::encrypt(m_password));
        QCOMPARE(sent.field("ACTION"), QString(message.isEmpty() ? "Initiate" : "pmessage"));
        QCOMPARE(sent.field("REQUEST"), request);
        QCOMPARE(sent.field("RECORD"), QString("0"));
        QCOMPARE(sent.field("DATETIME"), QString(""));
        QCOMPARE(sent.field("ACCOUNT"), QString("acme & co"));
        QCOMPARE(sent.field("OPERATORID"), QString("12"));
        if (!message.isEmpty())
            QCOMPARE(sent.field("PMESSAGE"), message);
        // Either notice comes with the reply.
        QTRY_VERIFY(panels().size() == 1 &&
                    panels().at(0)->firstViewClass() == QLatin1String("InformationView"));
    }

    // The invitation is said sent once the server has it; when the server cannot be reached,
    // the notice says that it was not sent.
    void invitationNotice_data() {
        QTest::addColumn<bool>("serverUp");
        QTest::newRow("server answers") << true;
        QTest::newRow("server down") << false;
    }
    void invitationNotice() {
        QFETCH(bool, serverUp);
        if (!serverUp) {
            // Listening lets the system pick a free port; once the listener is closed, nothing
            // answers there and the connection is refused at once, with no long timeout to wait
            // for.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ConvoloManager::userSettings()->setServerURL(QString("http://127.0.0.1:%1/").arg(port));
        }
        VisitorsView *view = visitorsScreen("<r>" + visitorXml("5", "1", "1") + "</r>");
        // Without a selection nothing is sent and no notice opens.
        view->inviteChatBtnClickHandler();
        // The check works at this point because no visitor has been selected yet; the same call
        // three lines on, after a selection, does send.
        QVERIFY(panels().isEmpty());

        view->visitorsListChangeHandler(0);
        view->inviteChatBtnClickHandler();
        // Right after the call there is still no panel: the notice waits for the outcome, since
        // its text depends on it.
        QVERIFY(panels().isEmpty());
        QTRY_COMPARE(panels().size(), 1);
        QCOMPARE(panels().at(0)->firstViewClass(), QString("InformationView"));
        QVERIFY(panels().at(0)->isModal());
        QVERIFY(panels().at(0)->anchor() == view);
        auto *notice = qobject_cast<InformationView *>(panels().at(0)->contentView());
        // Both outcomes open the same kind of panel, so only the text tells an invitation that was
        // sent from one that was not.
        QCOMPARE(notice->text(), serverUp ? stateText("LABEL_TITLE_INVITATION_SENT")
                                          : ActionFaults::inviteFailed());
        // Keeps the event loop running a little longer, so that a second notice for the same
        // request would have time to open.
        QTest::qWait(100);
        QCOMPARE(panels().size(), 1);
    }

    // None of these has a character other than white space, which is what makes a message blank.
    void blankMessageIsNotSent_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("blanks and line feeds") << " \n\t\n  \r\n";
    }
    void blankMessageIsNotSent() {
        QFETCH(QString, message);
        VisitorsView *view = visitorsScreen("<r>" + visitorXml("5", "1", "1") + "</r>");
        view->visitorsListChangeHandler(0);
        SendMessagePageView *form = messagePanel(view);
        QVERIFY(form);
        QCOMPARE(form->message(), QString());
        form->setMessage(message);
        form->sendBtnClickHandler();
        // The form stays open after the refused attempt, so the same object can be used again
        // below.
        QCOMPARE(panels().size(), 1);
        // The first request the server sees is the one after the words are in.
        form->setMessage("x");
        form->sendBtnClickHandler();
        QVERIFY(m_server->waitForRequest("visitors.php"));
        // The first recorded request is the one looked at: had the blank message gone out, it
        // would stand here in place of the x.
        QCOMPARE(m_server->requests("visitors.php").at(0).field("PMESSAGE"), QString("x"));
    }

    void messageGoesToTheVisitorSelectedBefore() {
        VisitorsView *view =
            visitorsScreen("<r>" + visitorXml("5", "1", "1") + visitorXml("6", "1", "1") + "</r>");
        // Row 1 is visitor 6.
        view->visitorsListChangeHandler(1);
        SendMessagePageView *form = messagePanel(view);
        QVERIFY(form);
        // A refresh while the panel is open drops the visitor from the list.
        trackingReply("<r>" + visitorXml("5", "2", "2") + visitorXml("7", "1", "1") + "</r>");
        // Row 1 now belongs to visitor 7, so a form that looked up the selected row only when
        // sending would write to the wrong visitor.
        form->setMessage("Still there?");
        form->sendBtnClickHandler();
        QVERIFY(m_server->waitForRequest("visitors.php"));
        QCOMPARE(m_server->lastRequest("visitors.php").field("REQUEST"), QString("6"));
    }

    void sendOnlyWhileTheVisitorsScreenIsActive() {
        VisitorsView *view = visitorsScreen("<r>" + visitorXml("5", "1", "1") + "</r>");
        view->visitorsListChangeHandler(0);
        SendMessagePageView *form = messagePanel(view);
        QVERIFY(form);
        form->setMessage("Hello");
        // Another screen now covers the visitors screen while the message panel is still open.
        ConvoloMobile::instance()->screenStack()->push(new AgentsView);
        form->sendBtnClickHandler();
        // The press on Send leaves the panel as it was; Cancel below still closes it, whichever
        // screen is on top.
        QCOMPARE(panels().size(), 1);
        form->cancelBtnClickHandler();
        QVERIFY(panels().isEmpty());
        // A sure request afterwards, to see that nothing went before it.
        ConvoloMobile::instance()->screenStack()->pop();
        view->inviteChatBtnClickHandler();
        QVERIFY(m_server->waitForRequest("visitors.php"));
        // Had the message gone out, the first recorded request would have the action pmessage.
        QCOMPARE(m_server->requests("visitors.php").at(0).field("ACTION"), QString("Initiate"));
        // Its notice comes with the reply.
        QTRY_COMPARE(panels().size(), 1);
    }

    void messageReplyNotice_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("notice");
        QTest::newRow("reply") << 200 << true;
        QTest::newRow("failure keeps the form") << 500 << false;
    }
    void messageReplyNotice() {
        QFETCH(int, status);
        QFETCH(bool, notice);
        // Both rows get the same body and differ only in the HTTP status, so the status alone
        // decides between the notice and the form coming back.
        m_server->setDefaultReply("visitors.php", RecordingServer::Reply::xml("<ok/>", status));
        VisitorsView *view = visitorsScreen("<r>" + visitorXml("5", "1", "1") + "</r>");
        view->visitorsListChangeHandler(0);
        SendMessagePageView *form = messagePanel(view);
        QVERIFY(form);
        // The panel carries the text of the success notice from the moment it opens, before
        // anything has been sent, so this text alone does not mean that the message went out.
        QCOMPARE(panels().at(0)->errorText(), stateText("LABEL_TITLE_MESSAGE_SENT"));
        form->setMessage("Hi");
        form->sendBtnClickHandler();
        // Busy and open until the server answers.
        QVERIFY(form->busy());
        // Sending does not close the form: it has to be there to come back to if the server
        // reports a failure.
        QCOMPARE(panels().size(), 1);
        QVERIFY(m_server->waitForRequest("visitors.php"));
        if (notice) {
            // Lists each open panel as class:text for the failure message, since a plain failed
            // condition would not say which panels were open.
            const auto shown = [] {
                QStringList classes;
                for (CustomCallout *c : panels())
                    classes << c->firstViewClass() + QLatin1Char(':') + c->errorText();
                return classes.join(QLatin1Char(','));
            };
            // One panel of this class means that the notice took the form's place and did not open
            // on top of it.
            QTRY_VERIFY2(panels().size() == 1 &&
                             panels().at(0)->firstViewClass() == QLatin1String("InformationView"),
                         qPrintable(shown()));
            QVERIFY(panels().at(0)->isModal());
            QCOMPARE(qobject_cast<InformationView *>(panels().at(0)->contentView())->text(),
                     stateText("LABEL_TITLE_MESSAGE_SENT"));
        } else {
            // The form is back, with the words typed and what went wrong.
            QTRY_VERIFY(!form->busy());
            // The form is still the only panel, so a failure is told inside it and not by a second
            // one.
            QCOMPARE(panels().size(), 1);
            QCOMPARE(form->message(), QString("Hi"));
            QCOMPARE(form->failureText(), ActionFaults::messageFailed());
        }
    }

    // The filter box narrows a thousand visitors by page title or id as the operator types,
    // sends nothing, and the buttons of a narrowed row act on that row's visitor.
    void filterNarrowsWithoutAsking_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected"); // ids, in the list's order
        QStringList helmets, nines, none;
        // These ids must agree with the titles the test builds, where every tenth visitor is on a
        // Helmets page. That makes 100 helmets. The ids with 99 in them are 99, 199 and so on to
        // 899, which are nine, and 990 to 999, which are ten, so 19 in all.
        for (int i = 1; i <= 1000; ++i) {
            if (i % 10 == 0)
                helmets << QString::number(i);
            if (QString::number(i).contains(QStringLiteral("99")))
                nines << QString::number(i);
        }
        QTest::newRow("page title, any case") << "HELMET" << helmets;
        QTest::newRow("id") << "99" << nines;
        // The blanks around the typed text are ignored, and of the ids up to 1000 only one
        // contains 1000.
        QTest::newRow("blanks around") << "  1000 " << QStringList{"1000"};
        QTest::newRow("nothing matches") << "gloves" << none;
    }
    void filterNarrowsWithoutAsking() {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QString body = QStringLiteral("<Visitors>");
        for (int i = 1; i <= 1000; ++i)
            body += visitorXml(QString::number(i), "10", "20",
                               i % 10 == 0 ? QStringLiteral("Helmets %1").arg(i)
                                           : QStringLiteral("Road bikes"));
        auto *view = new VisitorsView;
        ConvoloMobile::instance()->screenStack()->push(view);
        trackingReply(body + QStringLiteral("</Visitors>"));
        ScreenWindow w;
        QVERIFY(w.load());
        QQuickItem *list = w.item("visitorsList");
        QTRY_COMPARE(list->property("count").toInt(), 1000);
        // No poll is started in this case, so any request beyond this number would come from the
        // filter.
        const int before = m_server->requests().size();

        w.click(w.item("visitorsFilterInput"));
        // Keys go to the item that has the focus, so typing before the box has it would lose the
        // first characters.
        QTRY_VERIFY(w.item("visitorsFilterInput")->hasActiveFocus());
        // Typed one key at a time, so the list is narrowed again with each character. The
        // conversion to Latin-1 loses nothing, as the texts to type are plain ASCII.
        for (const QChar c : typed)
            QTest::keyClick(w.window(), c.toLatin1());
        QTRY_COMPARE(list->property("count").toInt(), int(expected.size()));
        QStringList shown;
        // The narrowed model has row numbers of its own; listRow() translates one into the row of
        // the full list, where the entry is read.
        for (int row = 0; row < view->shownVisitors()->count(); ++row)
            shown << visitors()->at(view->listRow(row)).attribute(u"ID");
        QCOMPARE(shown, expected);
        // The lookup gives null while the label is not there, so the cast turns its presence into
        // a yes or no: it may show only when nothing matches.
        QCOMPARE(bool(w.item("noVisitorsLabel")), expected.isEmpty());
        QCOMPARE(visitors()->count(), 1000); // the list itself is left whole
        // Gives a request that should not have been sent the time to reach the server before the
        // count is compared.
        QTest::qWait(200);
        // Narrowing asked the server nothing.
        QCOMPARE(m_server->requests().size(), before);

        if (!expected.isEmpty()) {
            // The first row shown is the first visitor that matched.
            QQuickItem *first = nullptr;
            // The view has no item for a row until it has laid itself out, so the call is repeated
            // until it returns one.
            QTRY_VERIFY(QMetaObject::invokeMethod(list, "itemAtIndex",
                                                  Q_RETURN_ARG(QQuickItem *, first),
                                                  Q_ARG(int, 0)) &&
                        first);
            QCOMPARE(w.item("captionLabel", first)->property("text").toString(),
                     QStringLiteral("#") + expected.first());
            // This is where the two row numbers could be mixed up: with the helmets filter the
            // first row shown is visitor 10, at row 9 of the full list, whereas row 0 of the full
            // list is visitor 1.
            w.click(w.item("inviteBtn", first));
            QCOMPARE(view->selectedVisitorId(), expected.first());
            QVERIFY(m_server->waitForRequest("visitors.php", before + 1));
            QCOMPARE(m_server->lastRequest("visitors.php").field("REQUEST"), expected.first());
            // The loop runs over the list that panels() built for this call, so closing a callout
            // does not disturb it.
            for (CustomCallout *host : panels())
                host->close();
        }
        // Emptying the box shows the whole list again.
        view->setFilterText(QString());
        QTRY_COMPARE(list->property("count").toInt(), 1000);
        // The narrowed model exists only while there is a filter text; null means that the screen
        // shows the full list.
        QVERIFY(!view->shownVisitors());
        ConvoloMobile::instance()->screenStack()->pop();
    }

    // The screen in the real window: a few hundred visitors, an invitation, a message.
    void visitorsScreenInAWindow() {
        ConvoloMobile *app = ConvoloMobile::instance();
        app->screenStack()->push(new VisitorsView);
        ScreenWindow w;
        QVERIFY(w.load());
        QQuickItem *list = w.item("visitorsList");
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), 0);
        QVERIFY(w.item("noVisitorsLabel"));

        // A few hundred visitors from the server, by the tracking poll.
        m_server->setDefaultReply("visitors.php",
                                  RecordingServer::Reply::xml(manyVisitors(300).toUtf8()));
        VisitorTrackingTimer *tracking =
            VisitorTrackingManager::getInstance()->visitorTrackingTimer();
        tracking->startTimer();
        QTRY_COMPARE(list->property("count").toInt(), 300);
        // The view's C++ class is not public, so the method is called by name through the
        // meta-object. The result is null for a row that has no item at the moment, hence the wait
        // before the first use.
        const auto rowAt = [&](int index) {
            QQuickItem *row = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                                      Q_ARG(int, index));
            return row;
        };
        QTRY_VERIFY(rowAt(2));
        QQuickItem *third = rowAt(2);
        QCOMPARE(w.item("timeOnSiteAndPageLabel", third)->property("text").toString(),
                 QString("00:00:10/00:00:20"));
        // With plain text set, markup in a visitor's page title is shown as characters and not
        // rendered.
        for (const char *name :
             {"captionLabel", "activityLabel", "urlLabel", "timeOnSiteAndPageLabel"})
            QCOMPARE(w.item(name, third)->property("textFormat").toInt(), int(Qt::PlainText));

        // Kept to see after the refresh that the third row is drawn at the same height, so the
        // click lands on the row just read.
        const qreal thirdRowY = third->y();
        // A refresh that reorders the list, and at once a touch on the third row's Invite.
        QString reordered = QStringLiteral("<Visitors>");
        // Counts down from 300, so row r holds visitor 300 - r: row 2 is 298 and row 4 is 296.
        for (int i = 300; i >= 1; --i)
            reordered += visitorXml(QString::number(i), "10", "20");
        m_server->setDefaultReply(
            "visitors.php", RecordingServer::Reply::xml((reordered + "</Visitors>").toUtf8()));
        tracking->restartTimer();
        QTRY_COMPARE(visitors()->at(0).attribute(u"ID"), QString("300"));
        // Polls go to visitors.php as well, so the timer has to stop before the record is emptied;
        // the requests counted from here on are then the operator's own.
        tracking->stopTimer();
        m_server->reset();
        // What the third row shows once the new list is drawn is what its buttons act on.
        QTRY_COMPARE(w.item("captionLabel", rowAt(2))->property("text").toString(),
                     QString("#298"));
        QCOMPARE(rowAt(2)->y(), thirdRowY);
        w.click(w.item("inviteBtn", rowAt(2)));
        auto *view = qobject_cast<VisitorsView *>(app->activeView());
        QCOMPARE(view->selectedVisitorId(), QString("298"));
        QVERIFY(m_server->waitForRequest("visitors.php"));
        QCOMPARE(m_server->lastRequest("visitors.php").field("REQUEST"), QString("298"));
        QCOMPARE(m_server->lastRequest("visitors.php").field("ACTION"), QString("Initiate"));
        QTRY_COMPARE(app->openCallouts().size(), 1);
        auto *notice = qobject_cast<CustomCallout *>(app->openCallouts().at(0));
        QCOMPARE(notice->firstViewClass(), QString("InformationView"));
        // The callout is listed as open before its content is drawn, so the text area has to be
        // waited for.
        QTRY_VERIFY(w.item("errorTextArea"));
        QCOMPARE(w.item("errorTextArea")->property("text").toString(),
                 stateText("LABEL_TITLE_INVITATION_SENT"));
        w.savePicture("visitors-invitation-sent");
        w.click(w.item("closeBtn"));
        // The invitation's notice must be gone before the next step, which takes the first open
        // callout to be the message form.
        QTRY_COMPARE(app->openCallouts().size(), 0);

        w.click(w.item("sendMessageBtn", rowAt(4)));
        QCOMPARE(view->selectedVisitorId(), QString("296"));
        QTRY_VERIFY(w.item("messageTextArea"));
        QCOMPARE(w.item("messageTextArea")->property("text").toString(), QString());
        w.click(w.item("messageTextArea"));
        w.type("  Can I help?  ");
        auto *form = qobject_cast<CustomCallout *>(app->openCallouts().at(0));
        QCOMPARE(qobject_cast<SendMessagePageView *>(form->contentView())->message(),
                 QString("  Can I help?  "));
        w.savePicture("visitors-message");
        w.click(w.item("sendBtn"));
        // Two requests since the record was emptied: the invitation was the first and the message
        // is the second.
        QVERIFY(m_server->waitForRequest("visitors.php", 2));
        QCOMPARE(m_server->lastRequest("visitors.php").field("PMESSAGE"),
                 QString("  Can I help?  "));
        QCOMPARE(m_server->lastRequest("visitors.php").field("REQUEST"), QString("296"));
        // The reply's notice, closed by its button.
        QTRY_VERIFY(w.item("closeBtn"));
        w.click(w.item("closeBtn"));
        QTRY_COMPARE(app->openCallouts().size(), 0);
        w.savePicture("visitors");
        app->screenStack()->pop();
    }

    // Rows the list puts away when visitors leave stay out of sight and of Tab's reach: a key
    // press must never reach the buttons of a row that shows nobody.
    void rowsPutAwayOutOfReach() {
        ConvoloMobile *app = ConvoloMobile::instance();
        app->screenStack()->push(new VisitorsView);
        ScreenWindow w;
        QVERIFY(w.load());
        QQuickItem *list = w.item("visitorsList");
        QVERIFY(list);
        VisitorTrackingTimer *tracking =
            VisitorTrackingManager::getInstance()->visitorTrackingTimer();
        m_server->setDefaultReply("visitors.php",
                                  RecordingServer::Reply::xml(manyVisitors(40).toUtf8()));
        // Walks the tree of visual children, because rows that were put away are no longer
        // reachable by index. It is a std::function and not a plain lambda so that it can call
        // itself.
        const std::function<void(QQuickItem *, QList<QQuickItem *> &)> collect =
            [&](QQuickItem *item, QList<QQuickItem *> &rows) {
                if (item->objectName() == QLatin1String("visitorRow"))
                    rows << item;
                for (QQuickItem *child : item->childItems())
                    collect(child, rows);
            };
        // The row's own pooled property tells whether the list has put it away. The tree is walked
        // again for each call, since rows move in and out of the pool between the checks.
        const auto rowsWhere = [&](bool pooled) {
            QList<QQuickItem *> rows;
            collect(list, rows);
            rows.removeIf(
                [pooled](QQuickItem *row) { return row->property("pooled").toBool() != pooled; });
            return rows;
        };
        const auto pooledRows = [&] { return rowsWhere(true); };

        tracking->startTimer();
        QTRY_COMPARE(list->property("count").toInt(), 40);
        // Rows are made when the list lays itself out, which a busy machine may delay.
        QTRY_VERIFY(rowsWhere(false).size() > 2);
        m_server->setDefaultReply("visitors.php",
                                  RecordingServer::Reply::xml(manyVisitors(2).toUtf8()));
        // 38 of the 40 visitors leave, so rows that were drawn for them have to be put away.
        tracking->restartTimer();
        QTRY_COMPARE(list->property("count").toInt(), 2);
        // Without further polls the rows stay as they are while Tab is pressed.
        tracking->stopTimer();
        QTRY_VERIFY2(!pooledRows().isEmpty(), "no row was put away");
        for (QQuickItem *row : pooledRows())
            QVERIFY(!row->isVisible());

        // The window has to be the focus window before the key presses, or there might be no
        // focused item to look at and the loop below would pass without checking anything.
        w.window()->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), w.window());
        // Each of the two rows left has two buttons, so forty presses lead well past them and give
        // Tab the chance to enter a row that was put away.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(w.window(), Qt::Key_Tab);
            // The focus rests on an item inside a row, such as a button, while the pooled mark is
            // on the row itself, so the check climbs through all the parents.
            for (QQuickItem *item = w.window()->activeFocusItem(); item; item = item->parentItem())
                QVERIFY2(item->isVisible() && !item->property("pooled").toBool(),
                         "Tab reached a row put away");
        }
        app->screenStack()->pop();
    }

    // Runs while the temporary directory with the database still exists, as that is removed only
    // with the test object.
    void cleanupTestCase() { TestEnv::resetSingletons(); }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the output of
// moc has to be included after it.
QTEST_MAIN(TestVisitors)
#include "tst_visitors.moc"
