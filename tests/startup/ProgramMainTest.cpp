// The program's own start, run as main() runs it: from a command line, on an application it makes
// itself. A first start (no sql.ini in the program directory) opens the database settings window;
// by then the fields drop control characters, labels show stored texts as they are and Qt's own
// buttons read in Chinese. This test program has a main of its own that makes no application, so
// whatever guard the start leaves out is missing here.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/ProgramMain.h"
#include "platform/MessageScript.h"

namespace {

TEST(ProgramMain, TheFirstWindowOfAFirstStartIsGuarded)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    MessageScript script;
    const QString markup = QStringLiteral("<b>东店</b>");
    bool handled = false;
    QString pasted, okButton;
    bool labelShowsMarkup = true;
    script.setDialogHandler([&](QDialog *window) {
        handled = true;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        auto *field = window->findChild<QLineEdit *>(QStringLiteral("库名"));
        EXPECT_NE(field, nullptr);
        if (field) {
            QGuiApplication::clipboard()->setText(QStringLiteral("甲\t乙\u0001丙\r\n丁"));
            field->setFocus();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            pasted = field->text();
        }
        // A stored name shown in a label of the window.
        auto *label = new QLabel(markup, window);
        label->show();
        labelShowsMarkup = label->textFormat() == Qt::RichText
                        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        QDialogButtonBox buttons(QDialogButtonBox::Ok);
        okButton = buttons.button(QDialogButtonBox::Ok)->text();
        return int(QDialog::Rejected);
    });

    QByteArray program("shopdesk"), option("--home"), folder = QFile::encodeName(home.path());
    char *argv[] = {program.data(), option.data(), folder.data(), nullptr};
    int argc = 3;
    EXPECT_EQ(app::programMain(argc, argv), 0);

    ASSERT_TRUE(handled) << "the program never opened its first window";
    EXPECT_EQ(script.dialogs(), QStringList{QStringLiteral("DatabaseSettingsWindow")});
    EXPECT_EQ(pasted, QStringLiteral("甲乙丙丁")) << "an edit line drops every control character";
    EXPECT_FALSE(labelShowsMarkup);
    EXPECT_EQ(okButton, QStringLiteral("确定"));
}

TEST(ProgramMain, AProgramDirectoryThatIsNotThereEndsTheStart)
{
    QTemporaryDir parent;
    QByteArray program("shopdesk"), option("--home"), folder = QFile::encodeName(parent.filePath(QStringLiteral("没有")));
    char *argv[] = {program.data(), option.data(), folder.data(), nullptr};
    int argc = 3;
    MessageScript script;
    EXPECT_EQ(app::programMain(argc, argv), 2);
    EXPECT_TRUE(script.dialogs().isEmpty());
}

} // namespace

// Unlike the other test programs, no application is made before the tests run: the program makes
// its own.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
