// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/result_view.h"
#include "result/result_html.h"
#include "support/temp_dir.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Whatever a result holds, the view shows its text and reads no file, from
// any address: a pipe among them would block the test for good if opened,
// and the canary, a red picture, would be drawn.

namespace setezor {
namespace {

using testing::writeFile;
namespace fs = std::filesystem;

bool hasImages(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().isImageFormat())
                return true;
    return false;
}

bool showsRed(QWidget* widget)
{
    const QImage shot = widget->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (const QColor c = shot.pixelColor(x, y); c.red() > 200 && c.green() < 80 && c.blue() < 80)
                return true;
    return false;
}

class ResultViewTest : public ::testing::Test {
protected:
    ResultViewTest()
    {
        QImage red(64, 64, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(QString::fromStdString(canary), "PNG");
        writeFile("canary.css", "pre { color: red; background-image: url(" + canary + ") }");
        mkfifo(fifo.c_str(), 0600);
        view.resize(528, 320);
        view.show();
    }

    // Shown through showResultFile, as a lookup shows it.
    void show(const std::string& block)
    {
        writeFile(resultFile, block);
        QSignalSpy shown(&view, &ResultView::resultShown);
        view.showResultFile(QString::fromStdString(resultFile));
        ASSERT_TRUE(shown.wait(20000));
    }

    testing::TempWorkingDir dir;
    const std::string canary = (dir.path() / "canary.png").string();
    const std::string fifo = (dir.path() / "fifo").string();
    const std::string resultFile = (dir.path() / "res.dat").string();
    ResultView view;
};

TEST_F(ResultViewTest, NothingIsLoadedFromAnywhere)
{
    const QByteArray redPng = [this] {
        QFile file(QString::fromStdString(canary));
        file.open(QIODevice::ReadOnly);
        return file.readAll().toBase64();
    }();
    const std::string rows[] = {
        "<img src=\"file:///dev/zero\">",
        "<img src=\"" + fifo + "\"><img src=\"file://" + fifo + "\">",
        "<img src=\"" + canary + "\"><img src=\"file://" + canary + "\"><img src=\"canary.png\">",
        "<img src=\"data:image/png;base64," + redPng.toStdString() + "\">",
        "<div style=\"background-image: url(" + canary + ")\">x</div><table background=\"" + canary + "\"><tr><td>y</td></tr></table>",
        "<link rel=\"stylesheet\" href=\"file://" + (dir.path() / "canary.css").string() + "\"><style>@import url(canary.css);</style>",
        "<body background=\"" + canary + "\" bgcolor=\"red\"><font style=\"background:red\">z</font>",
    };
    for (const std::string& row : rows) {
        show("<pre>before" + row + "after</pre>");
        EXPECT_TRUE(view.toPlainText().startsWith("before")) << row;
        EXPECT_TRUE(view.toPlainText().endsWith("after")) << row;
        EXPECT_FALSE(hasImages(*view.document())) << row;
        EXPECT_FALSE(showsRed(view.viewport())) << row;
    }
}

TEST_F(ResultViewTest, ShowsTheSafeSubset)
{
    show("<pre>inetnum: 192.0.2.0\n<b onclick=\"x()\">netname</b>: <a href=\"https://a.example/\">TEST</a> "
         "<a href=\"javascript:alert(1)\">js</a><table><tr><td colspan=9999 rowspan=9999>cell</td></tr></table>"
         "<script>hidden()</script></pre>");
    EXPECT_EQ(view.toPlainText(), "inetnum: 192.0.2.0\nnetname: TEST jscell");
    const QString html = view.toHtml();
    EXPECT_TRUE(html.contains("href=\"https://a.example/\""));
    EXPECT_FALSE(html.contains("javascript"));
    EXPECT_FALSE(html.contains("<table"));
    EXPECT_FALSE(html.contains("onclick"));
}

// A double-click on an address to complain to takes it whole, where a
// word would stop at its "@" or dot: in the summary's link and in the
// registry's own lines.
TEST_F(ResultViewTest, ADoubleClickTakesAnAddressWhole)
{
    show("<pre>Куда жаловаться: <a href=\"mailto:protect@bt.com\">protect@bt.com</a> (RIPE NCC указывает)\n"
         "abuse-mailbox:  abuse@ripe.net.\n"
         "netname:        RIPE-NCC</pre>");
    const auto doubleClickAt = [&](const QString& text) {
        QTextCursor at = view.document()->find(text);
        at.setPosition(at.selectionStart() + 2);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(at).center() + QPoint(1, 0));
        return view.textCursor().selectedText();
    };
    EXPECT_EQ(doubleClickAt("protect"), "protect@bt.com");
    EXPECT_EQ(doubleClickAt("ripe.net"), "abuse@ripe.net");
    EXPECT_EQ(doubleClickAt("RIPE-NCC"), "RIPE"); // no address: a word, as anywhere else
}

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(ResultViewTest, ManyLinesEndInANoteAndTheFileStaysWhole)
{
    // (The no-break spaces between thousands read as spaces in plain text.)
    const struct {
        std::string block;
        const char* notes;
    } cases[] = {
        {"<pre>" + repeated("x\n", 524288) + "</pre>",
         "Показаны первые 10 000 строк результата из 524 288.\nПоказан первый 1 МБ результата из 1,0 МБ."},
        {repeated("<br>", 262144), "Показаны первые 10 000 строк результата из 262 144."},
        // Beyond the first megabyte the lines are counted from the bytes.
        {repeated("<a href=\"http://a.example/\">link</a>\n", 50000),
         "Показаны первые 10 000 строк результата из 50 000.\nПоказан первый 1 МБ результата из 1,8 МБ."},
        // A megabyte of tabs is eight of spaces: the first megabyte's lines are shown.
        {"<pre>" + repeated("\t", 1024 * 1024 - 11) + "</pre>", "Показаны первые 2 045 строк результата из 16 384."},
    };
    for (const auto& c : cases) {
        show(c.block);
        EXPECT_TRUE(view.toPlainText().endsWith(QString::fromUtf8(c.notes))) << view.toPlainText().right(100).toStdString();
        EXPECT_LE(view.document()->blockCount(), static_cast<int>(maxResultLines) + 3);
        EXPECT_EQ(testing::readFile(resultFile), c.block);
    }
    // As many lines as are shown: no note.
    show("<pre>" + repeated("x\n", maxResultLines) + "</pre>");
    EXPECT_FALSE(view.toPlainText().contains("Показаны"));
    EXPECT_LE(view.document()->blockCount(), static_cast<int>(maxResultLines) + 1);
}

TEST(CutLinesNote, SaysTheNumbersAsRussianDoes)
{
    const struct {
        std::size_t shown;
        const char* note;
    } cases[] = {
        {1, "Показана первая 1 строка результата из 5 000."},
        {21, "Показана первая 21 строка результата из 5 000."},
        {11, "Показаны первые 11 строк результата из 5 000."},
        {3, "Показаны первые 3 строки результата из 5 000."},
        {14, "Показаны первые 14 строк результата из 5 000."},
        {512, "Показаны первые 512 строк результата из 5 000."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutLinesNote(c.shown, 5000), "<p><i>" + QString::fromUtf8(c.note).replace("5 000", QString("5") + QChar(0x00A0) + "000") + "</i></p>");
}

} // namespace
} // namespace setezor
