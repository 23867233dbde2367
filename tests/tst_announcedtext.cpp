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

    void eachNewTextIsAnnouncedWhileShown()
    {
        QWidget window;
        auto *label = new QLabel(&window);
        auto *spoken = new AnnouncedText(label);
        HeardEvents heard;
        spoken->setText(QStringLiteral("No match"));
        QVERIFY(heard.about(label).isEmpty()); // not shown yet
        QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), QStringLiteral("No match"));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        heard.clear();
        spoken->setText(QStringLiteral("1 of 2"));
        QCOMPARE(heard.about(label), announced);
        spoken->setText(QStringLiteral("1 of 2"));
        QCOMPARE(heard.about(label), announced); // the same text again is not news
        spoken->setText(QStringLiteral("2 of 2"));
        QCOMPARE(heard.about(label), announced + announced);
        spoken->setText(QString()); // cleared: the name changes, nothing is spoken
        QCOMPARE(heard.about(label), announced + announced + QList{QAccessible::NameChanged});
    }
};

QTEST_MAIN(TestAnnouncedText)
#include "tst_announcedtext.moc"
