/*
 * Checks how SQL text in Oracle's dialect is split into tokens and rewritten for SQLite, without
 * opening a database. Statements go through tr(), and the tests then look at the resulting text,
 * the bind names in order, the statement kind or the DbError raised. Expected fragments are
 * compared literally, so spacing, quoting and upper-casing in the output are part of what is held.
 */
#include <gtest/gtest.h>

#include "db/Error.h"
#include "db/SqlTokenizer.h"
#include "db/SqlTranslator.h"

using namespace korva::db;

namespace {

Translation tr(const std::string& sql) {
    // Built on the first call and kept, so every test here translates against the same catalog.
    static Catalog cat;
    return translate(sql, cat);
}

TEST(Tokenizer, KeepsLiteralsQuotedNamesAndComments) {
    // Colons are placed inside a string and a line comment, where they must not become binds,
    // beside the real bind :Id.
    std::string text =
        "UPDATE /*PRG# 3362*/ t SET a = 'it''s: :x' -- :y\n WHERE \"Espécie\" = :Id /* Clausula WHERE */";
    auto toks = sql::tokenize(text);
    std::string joined;
    std::vector<std::string> kinds;
    for (const auto& t : toks) {
        // Joining all tokens must give the input back byte for byte, so white space is carried by
        // tokens as well and nothing is lost.
        joined += t.text;
        if (t.kind == sql::TokenKind::Comment || t.kind == sql::TokenKind::String ||
            t.kind == sql::TokenKind::QuotedIdent || t.kind == sql::TokenKind::Bind)
            kinds.emplace_back(t.text);
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(kinds, (std::vector<std::string>{"/*PRG# 3362*/", "'it''s: :x'", "-- :y", "\"Espécie\"", ":Id",
                                               "/* Clausula WHERE */"}));
}

TEST(Translator, BindsByNameAndPosition) {
    auto t =
        tr("SELECT 1 X FROM DUAL WHERE :ID_LOTE_ABATE = :id_lote_abate || ':nao' || :1 /* :nem */ AND 'a::b' = :Outro");
    // Names are folded to upper case and numbered at first use. Both spellings of ID_LOTE_ABATE
    // share ?1, and :1 is just a name here, so it becomes ?2 and OUTRO ?3.
    EXPECT_EQ(t.params, (std::vector<std::string>{"ID_LOTE_ABATE", "1", "OUTRO"}));
    EXPECT_NE(t.sql.find("?1 = korva_cat(?1, ':nao', ?2) /* :nem */"), std::string::npos) << t.sql;
    EXPECT_NE(t.sql.find("'a::b' = ?3"), std::string::npos) << t.sql;
    // "::" is a literal colon: "::=" stands for ":=".
    auto b = tr("SELECT 'x' FROM DUAL /*CRITERIO-A(R) WHERE a = ::p CRITERIO-A(R)*/");
    EXPECT_TRUE(b.params.empty());
}

TEST(Translator, FlattensSchemasAndKeepsTags) {
    auto t = tr("SELECT /*PRG# 3362*/ o.id FROM KORVA_PEC.ORDEM_COMPRA_GADO o, korva.dual\n/* Clausula WHERE */");
    // Schema and table become one quoted name joined by $, while DUAL loses its schema. Comments
    // pass through because they carry tags.
    EXPECT_NE(t.sql.find("\"KORVA_PEC$ORDEM_COMPRA_GADO\" O, DUAL"), std::string::npos) << t.sql;
    EXPECT_NE(t.sql.find("/*PRG# 3362*/"), std::string::npos);
    EXPECT_NE(t.sql.find("/* Clausula WHERE */"), std::string::npos);
    EXPECT_EQ(Catalog::flatten("korva_pec", "ordem"), "KORVA_PEC$ORDEM");
}

TEST(Translator, KindsAndRefusals) {
    EXPECT_EQ(tr("BEGIN KORVA.SET_NLS_PARAMETERS; END;").kind, Translation::Kind::Block);
    EXPECT_EQ(tr("  commit ").kind, Translation::Kind::Commit);
    // Oracle allows DELETE without FROM, so the keyword is added. The literal keeps its case and
    // asterisks.
    EXPECT_EQ(tr("delete korva.korva_session where name like '*BDE*%'").sql,
              "DELETE FROM \"KORVA$KORVA_SESSION\" WHERE NAME LIKE '*BDE*%'");
    auto seq = tr("CREATE SEQUENCE KORVA_PEC.SQ_X START WITH 10 INCREMENT BY 5 NOCACHE");
    EXPECT_EQ(seq.kind, Translation::Kind::CreateSequence);
    // Sequences keep their dotted name, unlike tables, which are flattened with $.
    EXPECT_EQ(seq.sequence, "KORVA_PEC.SQ_X");
    EXPECT_EQ(seq.sequenceStart, 10);
    EXPECT_EQ(seq.sequenceIncrement, 5);
    // Unsupported clauses, a second statement, unclosed brackets or quotes and missing names all
    // have to be refused, not passed on half translated.
    for (const char* bad : {"SELECT * FROM t FOR UPDATE", "SELECT 1 FROM DUAL; SELECT 2 FROM DUAL",
                            "SELECT (1 FROM DUAL", "SELECT 'abc FROM DUAL", "MERGE INTO t USING u ON (1=1)",
                            "SELECT x FROM t START WITH a = 1", "CREATE SEQUENCE", "DROP SEQUENCE"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(tr(bad), DbError);
    }
}

// Hostile text ends in an error naming what is wrong, never in a crash.
TEST(Translator, RefusesWhatItCannotReadWithoutCrashing) {
    auto repeat = [](const std::string& piece, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += piece;
        return r;
    };
    // The deep cases need a depth limit that acts before recursion uses up the stack, since a
    // stack overflow cannot be caught as a DbError.
    const std::vector<std::pair<std::string, int>> cases = {
        {"SELECT 'a'.* FROM DUAL", 900},
        {"SELECT :b.* FROM DUAL", 900},
        {"SELECT (1).* FROM DUAL", 900},
        {"SELECT X.*, 'a'.* FROM DUAL X", 900},
        {"SELECT 1 + FROM DUAL", 936},
        {"SELECT " + repeat("(", 15000) + "1" + repeat(")", 15000) + " FROM DUAL", 900},
        {"SELECT " + repeat("(SELECT ", 7000) + "1" + repeat(" FROM DUAL)", 7000) + " FROM DUAL", 900},
        {"SELECT " + repeat("NVL(", 7000) + "1" + repeat(", 0)", 7000) + " FROM DUAL", 900},
        {"SELECT " + repeat("CASE WHEN 1 = 1 THEN ", 10000) + "1" + repeat(" END", 10000) + " FROM DUAL", 900},
        {"SELECT 1 FROM DUAL WHERE 1 = (" + repeat("(", 300), 900},
    };
    for (const auto& [sql, code] : cases) {
        SCOPED_TRACE(sql.substr(0, 60));
        try {
            // The failure is recorded only once the whole message is built. When tr() throws, as
            // expected, control reaches the catch with nothing recorded.
            ADD_FAILURE() << "translated: " << tr(sql).sql.substr(0, 80);
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), code) << e.what();
        }
    }
    // Deep but plausible nesting still translates.
    EXPECT_NO_THROW(tr("SELECT " + repeat("(", 150) + "1" + repeat(")", 150) + " FROM DUAL"));
    EXPECT_NO_THROW(tr("SELECT " + repeat("CASE WHEN 1 = 1 THEN ", 150) + "1" + repeat(" END", 150) + " FROM DUAL"));
    // Every bind numbered once, in order of first use.
    std::string many = "SELECT 1 FROM DUAL WHERE 1 IN (:B0";
    // Each step adds a new name and repeats the previous one in lower case, so 80000 names come
    // from almost twice as many binds. B0 is ?1, so B79999 is ?80000 and the final b79998 is
    // ?79999.
    for (int i = 1; i < 80000; ++i) many += ", :B" + std::to_string(i) + ", :b" + std::to_string(i - 1);
    Translation t = tr(many + ")");
    ASSERT_EQ(t.params.size(), 80000u);
    EXPECT_EQ(t.params[79999], "B79999");
    EXPECT_NE(t.sql.find("?80000, ?79999)"), std::string::npos);
}

}  // namespace
