/*
 * Checks the conversion between datasets and JSON in both directions against real tables. The
 * fixture builds two tables with the same columns: one holds a full row and a row with nothing but
 * its id, the other receives the copy. Going out, a dataset becomes an object for its current
 * record or an array for all records, and its position is restored. Coming in, JSON fills new
 * records or edits the current one, and a value that doesn't fit raises an error that names the
 * field.
 */
#include <gtest/gtest.h>

#include "db/Dataset.h"
#include "services/DataSetJsonConverter.h"
#include "services/tests/ServicosTeste.h"

using namespace korva::services;
using korva::FieldType;
using korva::db::Dataset;
using korva::db::DateTime;
using korva::db::Value;

namespace {

// Shared by both tables, so rows can be copied from one to the other field by field. The number
// columns differ in precision because this decides how a null is written.
const char* kColunas =
    "(ID NUMBER(5), NOME VARCHAR2(20), OBS CLOB, GRANDE NUMBER(12), REAL NUMBER, "
    "VALOR NUMBER(15,2), DATA DATE, FOTO BLOB)";

class Conversor : public teste::ServicosTeste {
protected:
    void SetUp() override {
        ServicosTeste::SetUp();
        sql(std::string("create table korva.teste_json ") + kColunas);
        sql(std::string("create table korva.teste_copia ") + kColunas);
        sql("insert into korva.teste_json values (1, 'Boi \"Nelore\"', 'linha', 12345678901, 2.5, 10.25, "
            ":data, :foto)",
            {{"data", DateTime::fromParts(2026, 3, 4, 5, 6, 7)}, {"foto", korva::db::Blob{0, 255, 7}}});
        // Everything but the id is null, which gives the null rule of each column kind.
        sql("insert into korva.teste_json (id) values (2)");
    }

    // The table's rows, plus calculated fields of the kinds no column gives.
    void abre(Dataset& q, const char* tabela = "korva.teste_json", bool calculados = true) {
        q.SetConnection(db.get());
        q.SQL().setText(std::string("select * from ") + tabela + " order by id");
        if (calculados) {
            q.AddCalculatedField("MOEDA", FieldType::Currency);
            q.AddCalculatedField("DIA", FieldType::Date);
            q.AddCalculatedField("HORA", FieldType::Time);
            q.AddCalculatedField("ATIVO", FieldType::Boolean);
            q.AddCalculatedField("ATIVO_INT", FieldType::Boolean);
            // Only record 1 gets values; the calculated fields of record 2 stay null and test the
            // null rules of their kinds.
            q.OnCalcFields = [](Dataset& d) {
                if (d.FieldByName("ID").AsInteger() != 1) return;
                // Money counts in ten-thousandths: 12345000 / 10000 = 1234.50, written as the
                // string "1234,50" with a decimal comma.
                d.FieldByName("MOEDA").SetValue(korva::Money::fromRaw(12345000));
                d.FieldByName("DIA").SetValue(DateTime::fromParts(2026, 3, 4));
                // Only the time reaches the JSON, as "05:06:07"; the date part merely completes
                // the value.
                d.FieldByName("HORA").SetValue(DateTime::fromParts(1899, 12, 30, 5, 6, 7));
                d.FieldByName("ATIVO").SetValue(1);
                d.FieldByName("ATIVO_INT").SetValue(1);
            };
        }
        q.Open();
    }

    // Makes an absent result comparable as a string, distinct from an empty object or array.
    static std::string texto(const std::optional<Json>& j) { return j ? j->dump() : "nothing"; }
};

const char* kLinha1 =
    R"({"id":1,"nome":"Boi \"Nelore\"","obs":"linha","grande":12345678901,"real":2.5,"valor":10.25,)"
    R"("data":"2026-03-04 05:06:07","foto":[0,255,7],"moeda":"1234,50","dia":"2026-03-04","hora":"05:06:07",)"
    R"("ativo":true,"ativo_int":1})";
// Nulls depend on the kind of field: text becomes "", whole and unscaled numbers 0, a blob [] and
// a boolean false, while scaled numbers, money, dates and times stay null.
const char* kLinha2 =
    R"({"id":2,"nome":"","obs":"","grande":0,"real":0,"valor":null,"data":null,"foto":[],"moeda":null,)"
    R"("dia":null,"hora":null,"ativo":false,"ativo_int":0})";

TEST_F(Conversor, EveryFieldKindAndNullRule) {
    Dataset q;
    abre(q);
    TDataSetConverter c;
    // Overrides how one field is written: the boolean comes out as 1 or 0 instead of true or
    // false. The blanks around the type name are ignored.
    c.Source(q).DefineOrigem("ativo_int", " Integer ");
    EXPECT_EQ(texto(c.AsJSONObject()), kLinha1);
    // Moves off the first record, so the array must still start at record 1 and then come back
    // here.
    q.Next();
    EXPECT_EQ(texto(c.AsJSONArray()), std::string("[") + kLinha1 + "," + kLinha2 + "]");
    EXPECT_EQ(q.RecNo(), 2);  // back where it stood
    // This helper knows nothing of the override above, so the field is a plain boolean again. The
    // 13 characters replaced are exactly "ativo_int":0 with its quotes.
    EXPECT_EQ(texto(RetornaObjetoJson(q)),
              std::string(kLinha2).replace(std::string(kLinha2).find("\"ativo_int\":0"), 13, "\"ativo_int\":false"));
}

// Nested names are put in lower case and the kind is matched without regard to case. An empty
// dataset and an unknown kind add no key at all, rather than an empty or null value.
TEST_F(Conversor, NestedDatasetsAsObjectOrArrayAndEmptyOnesLeftOut) {
    sql("create table korva.teste_item (id number(5), nome varchar2(10))");
    sql("insert into korva.teste_item values (1, 'a')");
    sql("insert into korva.teste_item values (2, 'b')");
    Dataset pai, itens, vazio;
    pai.SetConnection(db.get());
    pai.SQL().setText("select id from korva.teste_item where id = 1");
    pai.Open();
    itens.SetConnection(db.get());
    itens.SQL().setText("select * from korva.teste_item order by id");
    itens.Open();
    vazio.SetConnection(db.get());
    vazio.SQL().setText("select * from korva.teste_item where id < 0");
    vazio.Open();
    TDataSetConverter c;
    c.Source(pai);
    c.DefineAninhado("Itens", itens, "JSONArray");
    // Uses the same dataset as the array above, and still gives its first record, because the
    // array conversion put the position back.
    c.DefineAninhado("primeiro", itens, "jsonobject");
    c.DefineAninhado("nada", vazio, "JSONArray");
    c.DefineAninhado("desconhecido", itens, "Tabela");
    EXPECT_EQ(texto(c.AsJSONObject()),
              R"({"id":1,"itens":[{"id":1,"nome":"a"},{"id":2,"nome":"b"}],"primeiro":{"id":1,"nome":"a"}})");
}

TEST_F(Conversor, FailuresAndEmptyDatasets) {
    TDataSetConverter semFonte;
    // The inner catch checks the message and rethrows, so that the outer macro can still confirm
    // that something was raised.
    EXPECT_THROW(
        {
            try {
                semFonte.AsJSONObject();
            } catch (const EDataSetConverterException& e) {
                EXPECT_EQ(e.mensagem(), "DataSet Uninformed.");
                throw;
            }
        },
        EDataSetConverterException);

    Dataset q;
    q.SetConnection(db.get());
    q.SQL().setText("select * from korva.teste_json order by id");
    // A kind the converter has no rule for, added to make the conversion fail partway.
    q.AddCalculatedField("PALAVRA", FieldType::Word);
    q.Open();
    // Stands on record 2, as a position left at the first record couldn't show that it was
    // restored.
    q.Next();
    try {
        RetornaArrayJson(q);
        ADD_FAILURE();
    } catch (const EDataSetConverterException& e) {
        EXPECT_EQ(e.mensagem(), "Cannot find type for field \"palavra\"");
    }
    EXPECT_EQ(q.RecNo(), 2);  // restored on failure too

    Dataset vazio;
    vazio.SetConnection(db.get());
    vazio.SQL().setText("select * from korva.teste_json where id < 0");
    vazio.Open();
    EXPECT_FALSE(RetornaObjetoJson(vazio));
    EXPECT_FALSE(RetornaArrayJson(vazio));  // nothing, not an empty array

    TJSONConverter j;
    try {
        j.ToDataSet(q);
        ADD_FAILURE();
    } catch (const EDataSetConverterException& e) {
        EXPECT_EQ(e.mensagem(), "JSON Value Uninformed.");
    }
}

// Sends rows out as JSON, loads them into the second table and compares the JSON of the copy.
// Calculated fields are left out, since no column could store them.
TEST_F(Conversor, JsonToDatasetRoundTripAndBadValues) {
    Dataset origem;
    abre(origem, "korva.teste_json", false);
    const Json linhas = *RetornaArrayJson(origem);

    Dataset destino;
    destino.SetCachedUpdates(true);
    // With cached updates the loaded records wait in memory; ApplyUpdates writes them with this
    // statement, so it must be set first.
    destino.UpdateObject().InsertSQL().setText(
        "insert into korva.teste_copia (id, nome, obs, grande, real, valor, data, foto) "
        "values (:id, :nome, :obs, :grande, :real, :valor, :data, :foto)");
    abre(destino, "korva.teste_copia", false);
    TJSONConverter().Source(Json::array({linhas})).ToDataSet(destino);  // an array inside the array
    destino.ApplyUpdates();
    destino.CommitUpdates();
    Dataset copia;
    // The edits below stay in this dataset's cache and aren't applied to the table.
    copia.SetCachedUpdates(true);
    abre(copia, "korva.teste_copia", false);
    EXPECT_EQ(texto(RetornaArrayJson(copia)), linhas.dump());

    // One record edited in place; an unreadable integer becomes 0.
    TJSONConverter().Source(Json{{"nome", "Vaca"}, {"grande", "x"}, {"data", nullptr}}).ToRecord(copia);
    EXPECT_EQ(copia.FieldByName("NOME").AsString(), "Vaca");
    EXPECT_EQ(copia.FieldByName("GRANDE").Value(), Value(0));
    EXPECT_TRUE(copia.FieldByName("DATA").IsNull());

    // Unlike integers, dates, scaled numbers and blobs don't fall back to a default. In the last
    // case 300 doesn't fit in a byte, and the doubled brackets in the message are the array's own
    // inside those of the text.
    const struct {
        Json objeto;
        const char* mensagem;
    } ruins[] = {
        {Json{{"data", "ontem"}}, "Valor [ontem] inválido para o campo [data]"},
        {Json{{"valor", "abc"}}, "Valor [abc] inválido para o campo [valor]"},
        {Json{{"foto", Json::array({1, 300})}}, "Valor [[1,300]] inválido para o campo [foto]"},
    };
    for (const auto& r : ruins) {
        const int antes = copia.RecordCount();
        try {
            TJSONConverter().Source(r.objeto).ToDataSet(copia);
            ADD_FAILURE() << r.mensagem;
        } catch (const EDataSetConverterException& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(r.mensagem));
        }
        EXPECT_EQ(copia.RecordCount(), antes);  // the half-filled record is dropped
    }
}

}  // namespace
