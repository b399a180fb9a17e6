#pragma once
// Dataset rows to JSON and back. The current record becomes an object whose
// members are the fields (lower-cased names, in field order, visible or not);
// all rows become an array of such objects. A dataset with no rows gives no
// value at all (not an empty array). The converter's own failures raise
// EDataSetConverterException.
//
// The dataset reports no origins of its own: a Boolean field sent as 0/1
// ("Integer") and nested datasets ("JSONObject" / "JSONArray", members after
// the dataset's fields) are declared on the converter by field name.
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korva::db {
class Dataset;
class Field;
}  // namespace korva::db

namespace korva::services {

using Json = nlohmann::ordered_json;

class EDataSetConverterException : public std::runtime_error {
public:
    explicit EDataSetConverterException(const QString& m) : std::runtime_error(m.toStdString()) {}
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// Origins of fields the dataset cannot describe, shared by both directions.
class OrigensCampos {
public:
    // "Boolean", "Integer" or "Unknown" for a Boolean field.
    void DefineOrigem(const QString& campo, const QString& origem);
    // A nested dataset under `campo` with origin "JSONObject" or "JSONArray".
    void DefineAninhado(const QString& campo, db::Dataset& dataset, const QString& origem);

protected:
    struct Aninhado {
        QString campo;  // lower case
        db::Dataset* dataset;
        QString origem;  // "jsonobject", "jsonarray" or "unknown"
    };
    QString origemDe(const QString& campo) const;  // normalised, "unknown" when not declared
    std::vector<std::pair<QString, QString>> origens_;
    std::vector<Aninhado> aninhados_;
};

class TDataSetConverter : public OrigensCampos {
public:
    TDataSetConverter();
    TDataSetConverter(TDataSetConverter&&) noexcept;
    TDataSetConverter& operator=(TDataSetConverter&&) noexcept;
    ~TDataSetConverter();

    TDataSetConverter& Source(db::Dataset& dataset);
    TDataSetConverter& Source(std::unique_ptr<db::Dataset> dataset);  // owned: freed with the converter

    // The current record; nullopt when the dataset is empty. Raises
    // "DataSet Uninformed." without a source.
    std::optional<Json> AsJSONObject();
    // Every row from the first; the current row is restored afterwards, also
    // on failure. Nullopt when the dataset is empty.
    std::optional<Json> AsJSONArray();

private:
    db::Dataset& fonte() const;
    Json registro(db::Dataset& ds) const;
    db::Dataset* dataset_ = nullptr;
    std::unique_ptr<db::Dataset> dono_;
};

class TJSONConverter : public OrigensCampos {
public:
    TJSONConverter& Source(Json valor);  // an object or an array
    // Appends a record per object (arrays inside arrays are walked).
    void ToDataSet(db::Dataset& dataset);
    // Edits the current record with the object.
    void ToRecord(db::Dataset& dataset);

private:
    void deValor(db::Dataset& ds, const Json& v, bool registro);
    void deObjeto(db::Dataset& ds, const Json& o, bool registro);
    void defineCampo(db::Field& f, const Json& v);
    std::optional<Json> valor_;
};

// The entry point: fresh converters of either direction.
class TConverter {
public:
    static TConverter New() { return {}; }
    TDataSetConverter DataSet() const { return {}; }
    TJSONConverter JSON() const { return {}; }
};

std::optional<Json> RetornaObjetoJson(db::Dataset& dataset);
std::optional<Json> RetornaArrayJson(db::Dataset& dataset);

}  // namespace korva::services
