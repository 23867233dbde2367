#include "HeardEvents.h"
#include "platform/AnnouncedText.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace skyvane;
using namespace skyvane::test;

namespace {

const QList<QAccessible::Event> announced = {QAccessible::NameChanged, QAccessible::ObjectShow};

} // namespace

// A result text beside a search field: a label that tells each new result.
class TestAnnouncedText : public QObject {
    Q_OBJECT

private slots:
    void aLabelReadsAsANotificationOfItsText()
    {
        QLabel label(QStringLiteral("Find"));
        // A reader asked for the label before it was marked.
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->role(), QAccessible::StaticText);
        auto *spoken = new AnnouncedText(&label);
        label.setText(QStringLiteral("3 of 1,204"));
        label.setToolTip(QStringLiteral("3 of 1,204"));
        spoken->setText(label.text());
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&label);
        QCOMPARE(face->role(), QAccessible::Notification);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("3 of 1,204"));
        QCOMPARE(face->text(QAccessible::Description), QString()); // said once, not twice
        QCOMPARE(AnnouncedText::of(&label), spoken);
    }

    // Each new text is told once it has stood a moment, and of texts that
    // follow each other quickly only the last: a reader speaks the name it
    // finds when it gets to an event, so each would be heard as the last.
    void eachNewTextIsAnnouncedOnceItStands()
    {
        QWidget window;
        auto *label = new QLabel(&window);
        auto *spoken = new AnnouncedText(label);
        HeardEvents heard;
        spoken->setText(QStringLiteral("No match"));
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), QStringLiteral("No match"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(heard.about(label).isEmpty()); // not shown when set: read as it shows

        spoken->setText(QStringLiteral("Searching..."));
        spoken->setText(QStringLiteral("1 of 2"));
        spoken->setText(QStringLiteral("1 of 2")); // the same text again is not news
        QVERIFY(heard.about(label).isEmpty());
        QTRY_COMPARE(heard.about(label), announced);
        QCOMPARE(heard.shown(label), QStringList{"1 of 2"});

        heard.clear();
        spoken->setText(QStringLiteral("2 of 2"));
        QTRY_COMPARE(heard.shown(label), QStringList{"2 of 2"});
        heard.clear();
        spoken->setText(QString()); // cleared: the name changes, nothing is spoken
        QTRY_COMPARE(heard.about(label), QList{QAccessible::NameChanged});

        // Withheld where a message box says the text; a text set after it
        // on another label is told, and by then this one would have been.
        auto *other = new QLabel(&window);
        auto *otherSpoken = new AnnouncedText(other);
        other->show();
        heard.clear();
        spoken->setText(QStringLiteral("Connect Error: Connection refused"));
        spoken->withhold();
        otherSpoken->setText(QStringLiteral("Report Reguest Cancelled"));
        QTRY_COMPARE(heard.shown(other), QStringList{"Report Reguest Cancelled"});
        QCOMPARE(heard.about(label), QList<QAccessible::Event>());
    }
};

QTEST_MAIN(TestAnnouncedText)
#include "tst_announcedtext.moc"
