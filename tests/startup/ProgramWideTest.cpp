// What the program installs on its application at start (app::installProgramWide, called by main()
// and by the tests' main), tried on a fresh application: this test program has a main of its own
// that installs nothing, so a guard the function leaves out is seen missing here.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/ProgramWide.h"
#include "platform/ControlCharFilter.h"
#include "platform/PlainTextLabels.h"

namespace {

const QString Markup = QStringLiteral("<b>东店</b>");

// A window with an edit line, a multi-line box and a label showing a stored shop name.
struct Window {
    QWidget window;
    QLineEdit *line = new QLineEdit(&window);
    QPlainTextEdit *box = new QPlainTextEdit(&window);
    QLabel *label = new QLabel(Markup, &window);

    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(line);
        layout->addWidget(box);
        layout->addWidget(label);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Pastes the text into the edit line and into the box, as a user does with Ctrl+V.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        for (QWidget *field : {static_cast<QWidget *>(line), static_cast<QWidget *>(box)}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
    }

    bool labelShowsMarkup() const
    {
        return label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    }
};

const QString Pasted = QStringLiteral("甲\t乙\u0001丙\r\n丁");

TEST(ProgramWide, AFreshApplicationGetsBothGuardsAndChineseButtons)
{
    {
        // Nothing installed yet: the fields take what is pasted and the label reads markup.
        Window bare;
        bare.paste(Pasted);
        ASSERT_TRUE(bare.line->text().contains(u'\u0001')) << "something installed a guard before the test";
        ASSERT_TRUE(bare.labelShowsMarkup());
    }

    app::installProgramWide(qApp);
    app::installProgramWide(qApp); // a second call changes nothing

    Window guarded;
    guarded.paste(Pasted);
    EXPECT_EQ(guarded.line->text(), QStringLiteral("甲乙丙丁")) << "an edit line drops every control character";
    EXPECT_EQ(guarded.box->toPlainText(), QStringLiteral("甲\t乙丙\n丁")) << "a multi-line box keeps tab and line breaks";
    EXPECT_FALSE(guarded.labelShowsMarkup());
    EXPECT_EQ(guarded.label->text(), Markup);
    EXPECT_EQ(qApp->findChildren<ControlCharFilter *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(qApp->findChildren<PlainTextLabels *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
}

} // namespace

// Unlike the other test programs, nothing is installed before the tests run.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
