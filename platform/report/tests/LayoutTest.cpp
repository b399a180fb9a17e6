/*
 * Checks where the layout engine puts texts, by flattening the finished pages into a list of
 * placed texts and searching it for exact matches. Apart from the memo test, which builds its own,
 * the tests start from the fixture's simple report and vary it. Each creates a ScriptedUi first. A
 * report only points to its row source, so the source must still exist when layout runs.
 */
#include <gtest/gtest.h>

#include "report/tests/ReportFixture.h"
#include "ui/ScriptedUi.h"

using namespace korva::report;
using namespace korva::report::testing;

TEST(Layout, DetailLinesFillPagesAndFootersCountThem) {
    korva::ui::ScriptedUi ui;
    // The footer's print date is read from this clock, which makes 04/07/2025 predictable below.
    ui.clock = QDateTime(QDate(2025, 7, 4), QTime(8, 30));
    const Document d = simpleReportOf60();
    ASSERT_EQ(d.pageCount(), 3);  // 24 + 24 + 12
    const auto t = texts(d);
    EXPECT_EQ(find(t, "Linha 24")->page, 1);
    EXPECT_EQ(find(t, "Linha 25")->page, 2);
    EXPECT_EQ(find(t, "Linha 60")->page, 3);
    // the first detail line sits right under the 20 mm header, inside the 10 mm margin
    EXPECT_DOUBLE_EQ(find(t, "Linha 25")->top, 30.0);
    // The total is already right on page 2, before the last page is reached.
    EXPECT_EQ(find(t, "Página 2 de 3")->page, 2);
    EXPECT_EQ(find(t, "Página 3 de 3")->page, 3);
    // the footer sits on the bottom margin of every page, also the short last one
    EXPECT_DOUBLE_EQ(find(t, "Página 3 de 3")->top, 297.0 - 10 - 10);
    EXPECT_EQ(find(t, "04/07/2025")->page, 1);
    EXPECT_EQ(find(t, "90,00")->page, 3);  // 60 * 1.5 in its display format
}

TEST(Layout, GroupsPrintHeadersFootersAndResetTheirSums) {
    korva::ui::ScriptedUi ui;
    auto src = numberedRows(5, 2);  // A: 1,2  B: 3,4  C: 5
    Report r;
    buildSimple(r, &src);
    Group g;
    g.field = "GRUPO";
    g.header.addField("GRUPO", {0, 0, 50, 8});
    g.footer.addLabel("Soma", {0, 0, 30, 8});
    g.footer.addCalc(CalcKind::Sum, "VALOR", {100, 0, 40, 8}, "#,0.00");
    g.footer.addCalc(CalcKind::Count, "VALOR", {150, 0, 20, 8});
    r.groups.push_back(std::move(g));
    // The same calculation on the summary must not restart with the groups: 4.5 + 10.5 + 7.5 gives
    // 22.5.
    r.summary.addCalc(CalcKind::Sum, "VALOR", {100, 0, 40, 8}, "#,0.00");
    const Document d = layout(r);
    QStringList seq;
    // Keeps the group letters and counts (one character), the amounts (with a comma), the row
    // captions and the footer label. The page header and page footer texts match none of these and
    // drop out.
    for (const Placed& p : texts(d))
        if (p.text.size() == 1 || p.text.contains(',') || p.text.startsWith("Linha") || p.text == "Soma") seq << p.text;
    // header, rows, footer with sum and count; the summary sums everything
    EXPECT_EQ(seq.join('|'),
              "A|Linha 1|1,50|Linha 2|3,00|Soma|4,50|2|"
              "B|Linha 3|4,50|Linha 4|6,00|Soma|10,50|2|"
              "C|Linha 5|7,50|Soma|7,50|1|22,50");
}

TEST(Layout, GroupOnNewPageStartsEachLaterGroupOnItsOwnPage) {
    korva::ui::ScriptedUi ui;
    auto src = numberedRows(5, 2);
    Report r;
    buildSimple(r, &src);
    Group g;
    g.field = "GRUPO";
    g.newPage = true;
    g.header.addField("GRUPO", {0, 0, 50, 8});
    r.groups.push_back(std::move(g));
    const Document d = layout(r);
    // Five rows in groups of two make A, B and C. The first group doesn't break, so there are
    // three pages and no blank one in front.
    ASSERT_EQ(d.pageCount(), 3);
    const auto t = texts(d);
    EXPECT_EQ(find(t, "Linha 2")->page, 1);
    EXPECT_EQ(find(t, "Linha 3")->page, 2);
    EXPECT_EQ(find(t, "C")->page, 3);
}

TEST(Layout, MemoGrowsWithItsTextAndPushesTheNextLineDown) {
    korva::ui::ScriptedUi ui;
    TableRowSource src({"DESCRICAO"}, {});
    src.addRow({QString("curta")});
    src.addRow({QString("muito longa ").repeated(40)});
    src.addRow({QString("depois")});
    Report r;
    r.source = &src;
    r.detail.addMemo("DESCRICAO", {0, 0, 60, 5});
    r.detail.height = 5;
    const Document d = layout(r);
    const auto t = texts(d);
    const double first = find(t, "curta")->top;
    const double after = find(t, "depois")->top;
    // 480 characters in a 60 mm column take many lines of about 4 mm at 10 pt
    EXPECT_GT(after - first, 5 + 5 * 4.0);
    const Placed* longText = nullptr;
    // The start of the text is enough to recognise it, without repeating all 480 characters for an
    // exact match.
    for (const Placed& p : t)
        if (p.text.startsWith("muito")) longText = &p;
    ASSERT_NE(longText, nullptr);
    // Growth moves only what follows: the long row itself still starts one ordinary 5 mm row below
    // the first.
    EXPECT_DOUBLE_EQ(longText->top, first + 5);
}

TEST(Layout, HandlersSeeTheRowAndCanHideElements) {
    korva::ui::ScriptedUi ui;
    auto src = numberedRows(3);
    Report r;
    buildSimple(r, &src);
    int before = 0;
    r.beforePrint = [&](Report& rep) {
        ++before;
        // The names come from buildSimple. An unknown name would give a null pointer here, so
        // renaming an element there means changing these handlers too.
        rep.element("Titulo")->text = "Outro título";
    };
    r.detail.beforePrint = [](Band& b, const PrintContext& ctx) {
        // Rows count from 0, so row 1 is "Linha 2". Assigning the comparison sets the flag both
        // ways, so the third row shows its text again.
        b.element("Descricao")->visible = ctx.row != 1;  // hide the second row's text
    };
    const Document d = layout(r);
    EXPECT_EQ(before, 1);
    const auto t = texts(d);
    EXPECT_NE(find(t, "Outro título"), nullptr);
    EXPECT_NE(find(t, "Linha 1"), nullptr);
    EXPECT_EQ(find(t, "Linha 2"), nullptr);
    EXPECT_NE(find(t, "3,00"), nullptr);  // the row itself still prints
}

TEST(Layout, EmptySourcePrintsHeadersOnlyWhenAskedTo) {
    korva::ui::ScriptedUi ui;
    TableRowSource src({"DESCRICAO", "VALOR"}, {});
    Report r;
    buildSimple(r, &src);
    Document d = layout(r);
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_NE(find(texts(d), "Página 1 de 1"), nullptr);
    // The flag is true by default, which is why the layout above has one page, with its footer,
    // despite having no rows.
    r.printIfEmpty = false;
    EXPECT_EQ(layout(r).pageCount(), 0);
}

TEST(Layout, LandscapePageIsWiderThanTall) {
    korva::ui::ScriptedUi ui;
    auto src = numberedRows(30);
    Report r;
    buildSimple(r, &src);
    r.page.orientation = QPageLayout::Landscape;
    const Document d = layout(r);
    // 210 - 20 - 20 - 10 = 160 mm of body: 16 lines a page
    EXPECT_EQ(d.pageCount(), 2);
    EXPECT_EQ(find(texts(d), "Linha 17")->page, 2);
}

TEST(Layout, SummaryPartsFollowTheSummaryEachWholeOnAPage) {
    korva::ui::ScriptedUi ui;
    auto src = numberedRows(5, 5);
    Report r;
    buildSimple(r, &src);
    r.summary.height = 8;
    r.summary.addLabel("Resumo", {0, 0, 50, 8});
    for (const char* titulo : {"Parte 1", "Parte 2"}) {
        // summaryParts is a deque, so this reference would survive further parts being appended at
        // the end.
        Band& b = r.summaryParts.emplace_back(BandKind::Summary);
        // Five rows take 50 mm, the summary 8 and the first part 150, which is 208 of the 247 mm
        // of body. The 39 mm left can't hold the second part.
        b.height = 150;
        b.addLabel(titulo, {0, 0, 50, 8});
        // This label ends at 148 mm, inside the part's height. Finding it on the same page as the
        // part's title shows the part wasn't split.
        b.addLabel(QString(titulo) + " fim", {0, 140, 50, 8});
    }
    const auto t = texts(layout(r));
    EXPECT_EQ(find(t, "Resumo")->page, 1);
    EXPECT_EQ(find(t, "Parte 1")->page, 1);
    // 150 mm do not fit under the first part: the second starts a page, whole.
    EXPECT_EQ(find(t, "Parte 2")->page, 2);
    EXPECT_EQ(find(t, "Parte 2 fim")->page, 2);
}
