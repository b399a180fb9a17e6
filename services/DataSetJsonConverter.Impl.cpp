/*
 * Converts dataset rows to JSON and JSON back to rows, matching members to fields by lower-cased
 * name. Outward, a row is built field by field according to the field's type, then the declared
 * nested datasets are added; the array form walks the dataset's own cursor and puts it back.
 * Inward, arrays are walked down to their objects, and each object becomes one append or edit that
 * is posted whole or cancelled. Nested datasets go through a second converter of the same kind,
 * and a source must be set before a conversion is asked for.
 */
#include "services/DataSetJsonConverter.h"

#include <QDate>
#include <QTime>
#include <cmath>

#include "db/Dataset.h"

namespace korva::services {

using db::Dataset;
using db::Field;
using db::Value;
using korva::FieldType;

namespace {

// Both directions build the key here, and the declarations lower-case their names too, so a lookup
// can compare exactly.
QString nomeJson(const Field& f) { return QString::fromStdString(f.FieldName()).toLower(); }

[[noreturn]] void tipoDesconhecido(const QString& nome) {
    throw EDataSetConverterException(QStringLiteral("Cannot find type for field \"%1\"").arg(nome));
}

QString normaliza(const QString& origem) { return origem.trimmed().toLower(); }

// Whole values leave as JSON integers, so 3 is written as 3 and not 3.0, whatever type the dataset
// holds them in.
Json numero(const Value& v) {
    switch (v.type()) {
        case db::ValueType::Integer:
            return v.intValue();
        case db::ValueType::Money: {
            const korva::Money m = v.moneyValue();
            if (m.raw() % korva::Money::kScale == 0) return m.raw() / korva::Money::kScale;
            return m.toDouble();
        }
        // Integer and Float fields pass their nulls here and send 0; BCD fields test for null
        // first and send null.
        case db::ValueType::Null:
            return 0;
        default: {
            const double d = v.toDouble();
            // Below 9e15 a double still holds each integer exactly and the cast cannot overflow;
            // larger values stay doubles.
            if (std::floor(d) == d && std::fabs(d) < 9e15) return static_cast<std::int64_t>(d);
            return d;
        }
    }
}

// "0.00##" with the user's decimal comma.
QString moeda(const korva::Money& m) {
    const std::int64_t raw = m.raw();
    const std::uint64_t abs = raw < 0 ? static_cast<std::uint64_t>(-raw) : static_cast<std::uint64_t>(raw);
    // Four decimals, padded with zeros, then trailing zeros are cut down to two: raw 125000 gives
    // "12,50", 123456 gives "12,3456" and 50 gives "0,005". The sign is added separately, so -5000
    // keeps its minus as "-0,50" although the whole part is 0.
    QString dec = QStringLiteral("%1").arg(abs % 10000, 4, 10, QChar('0'));
    while (dec.size() > 2 && dec.endsWith('0')) dec.chop(1);
    return (raw < 0 ? QStringLiteral("-") : QString()) + QString::number(abs / 10000) + ',' + dec;
}

// Fixed widths with zero padding, as in "2024-03-05 08:07:00"; dataDe reads the parts back by
// these same positions.
QString data(const db::DateTime& d, bool comData, bool comHora) {
    QString t;
    if (comData)
        t = QStringLiteral("%1-%2-%3")
                .arg(d.year(), 4, 10, QChar('0'))
                .arg(d.month(), 2, 10, QChar('0'))
                .arg(d.day(), 2, 10, QChar('0'));
    if (comHora)
        t += (comData ? QStringLiteral(" ") : QString()) + QStringLiteral("%1:%2:%3")
                                                               .arg(d.hour(), 2, 10, QChar('0'))
                                                               .arg(d.minute(), 2, 10, QChar('0'))
                                                               .arg(d.second(), 2, 10, QChar('0'));
    return t;
}

// A JSON value as the member text of the failure message.
QString texto(const Json& v) { return QString::fromStdString(v.is_string() ? v.get<std::string>() : v.dump()); }

}  // namespace

// ---- origins ----

void OrigensCampos::DefineOrigem(const QString& campo, const QString& origem) {
    origens_.emplace_back(campo.toLower(), normaliza(origem));
}

void OrigensCampos::DefineAninhado(const QString& campo, Dataset& dataset, const QString& origem) {
    QString o = normaliza(origem);
    // An origin that is not recognised is kept as "unknown" rather than refused; both directions
    // then leave that dataset out.
    if (o != "jsonobject" && o != "jsonarray") o = QStringLiteral("unknown");
    aninhados_.push_back({campo.toLower(), &dataset, o});
}

QString OrigensCampos::origemDe(const QString& campo) const {
    // The first declaration of a field wins, since repeated ones are appended after it.
    for (const auto& [c, o] : origens_)
        if (c == campo) return o == "boolean" || o == "integer" ? o : QStringLiteral("unknown");
    return QStringLiteral("unknown");
}

// ---- dataset to JSON ----

TDataSetConverter::TDataSetConverter() = default;
TDataSetConverter::TDataSetConverter(TDataSetConverter&&) noexcept = default;
TDataSetConverter& TDataSetConverter::operator=(TDataSetConverter&&) noexcept = default;
TDataSetConverter::~TDataSetConverter() = default;

TDataSetConverter& TDataSetConverter::Source(Dataset& dataset) {
    // A dataset owned from an earlier Source is freed here; the new one stays the caller's and
    // must outlive the conversion.
    dono_.reset();
    dataset_ = &dataset;
    return *this;
}

TDataSetConverter& TDataSetConverter::Source(std::unique_ptr<Dataset> dataset) {
    // The pointer is taken before the move, which leaves the parameter empty.
    dataset_ = dataset.get();
    dono_ = std::move(dataset);
    return *this;
}

Dataset& TDataSetConverter::fonte() const {
    if (!dataset_) throw EDataSetConverterException(QStringLiteral("DataSet Uninformed."));
    return *dataset_;
}

// Reads the row the cursor is on without moving it, so AsJSONArray can call it inside its own
// loop.
Json TDataSetConverter::registro(Dataset& ds) const {
    Json o = Json::object();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const Field& f = ds.Fields(i);
        const QString nome = nomeJson(f);
        const std::string chave = nome.toStdString();
        const Value v = f.Value();
        const bool nulo = v.isNull();
        switch (f.DataType()) {
            case FieldType::String:
            case FieldType::Memo:
                o[chave] = f.AsString();
                break;
            case FieldType::SmallInt:
            case FieldType::Integer:
            case FieldType::LargeInt:
            case FieldType::Float:
                o[chave] = numero(v);
                break;
            case FieldType::Currency:
                // Currency travels as text with a decimal comma, while BCD below travels as a JSON
                // number.
                o[chave] = nulo ? Json() : Json(moeda(v.toMoney()).toStdString());
                break;
            case FieldType::BCD:
                o[chave] = nulo ? Json() : numero(v);
                break;
            case FieldType::Date:
                o[chave] = nulo ? Json() : Json(data(v.toDateTime(), true, false).toStdString());
                break;
            case FieldType::DateTime:
                o[chave] = nulo ? Json() : Json(data(v.toDateTime(), true, true).toStdString());
                break;
            case FieldType::Time:
                o[chave] = nulo ? Json() : Json(data(v.toDateTime(), false, true).toStdString());
                break;
            case FieldType::Boolean: {
                // A null Boolean is sent as false, or as 0 when its origin is "Integer", not as
                // null.
                const bool b = !nulo && v.toDouble() != 0;
                if (origemDe(nome) == "integer")
                    o[chave] = b ? 1 : 0;
                else
                    o[chave] = b;
                break;
            }
            case FieldType::Blob: {
                // Bytes become an array of numbers, 0x4D 0x5A giving [77,90]; a null blob gives an
                // empty array.
                Json a = Json::array();
                if (!nulo)
                    for (std::uint8_t b : v.toBlob()) a.push_back(b);
                o[chave] = std::move(a);
                break;
            }
            default:
                tipoDesconhecido(nome);
        }
    }
    for (const Aninhado& n : aninhados_) {
        std::optional<Json> v;
        // The new converter has no declarations of its own, so nesting goes one level deep and
        // Boolean fields inside it are sent as true or false.
        TDataSetConverter sub;
        sub.Source(*n.dataset);
        if (n.origem == "jsonobject")
            v = sub.AsJSONObject();
        else if (n.origem == "jsonarray")
            v = sub.AsJSONArray();
        // A closed or empty nested dataset adds no member at all. One named like a field replaces
        // that field's value.
        if (v) o[n.campo.toStdString()] = std::move(*v);
    }
    return o;
}

std::optional<Json> TDataSetConverter::AsJSONObject() {
    Dataset& ds = fonte();
    // A closed dataset counts as empty, while a converter without a source has already thrown in
    // fonte.
    if (!ds.Active() || ds.IsEmpty()) return std::nullopt;
    return registro(ds);
}

std::optional<Json> TDataSetConverter::AsJSONArray() {
    Dataset& ds = fonte();
    if (!ds.Active() || ds.IsEmpty()) return std::nullopt;
    const db::Bookmark marca = ds.GetBookmark();
    // The destructor restores the row on return and also when registro throws, for example on an
    // unknown field type. The bookmark is tested first, so a row that can no longer be reached
    // leaves the cursor where it is.
    struct Volta {
        Dataset& ds;
        db::Bookmark marca;
        ~Volta() {
            if (ds.BookmarkValid(marca)) ds.GotoBookmark(marca);
        }
    } volta{ds, marca};
    Json a = Json::array();
    for (ds.First(); !ds.Eof(); ds.Next()) a.push_back(registro(ds));
    return a;
}

std::optional<Json> RetornaObjetoJson(Dataset& dataset) { return TDataSetConverter().Source(dataset).AsJSONObject(); }
std::optional<Json> RetornaArrayJson(Dataset& dataset) { return TDataSetConverter().Source(dataset).AsJSONArray(); }

// ---- JSON to dataset ----

TJSONConverter& TJSONConverter::Source(Json valor) {
    valor_ = std::move(valor);
    return *this;
}

void TJSONConverter::ToDataSet(Dataset& dataset) {
    // A scalar or null at the top raises just like no source; inside an array, deValor passes over
    // such elements.
    if (!valor_ || !(valor_->is_object() || valor_->is_array()))
        throw EDataSetConverterException(QStringLiteral("JSON Value Uninformed."));
    deValor(dataset, *valor_, false);
}

void TJSONConverter::ToRecord(Dataset& dataset) {
    if (!valor_ || !(valor_->is_object() || valor_->is_array()))
        throw EDataSetConverterException(QStringLiteral("JSON Value Uninformed."));
    deValor(dataset, *valor_, true);
}

void TJSONConverter::deValor(Dataset& ds, const Json& v, bool registro) {
    if (v.is_array()) {
        // With registro set, nothing moves the cursor between elements, so an array of objects
        // edits the same record in turn and later members overwrite earlier ones.
        for (const Json& e : v) deValor(ds, e, registro);
    } else if (v.is_object()) {
        deObjeto(ds, v, registro);
    }
}

// The record stays in edit state while its fields and nested datasets are filled, and is posted at
// the end.
void TJSONConverter::deObjeto(Dataset& ds, const Json& o, bool registro) {
    if (registro)
        ds.Edit();
    else
        ds.Append();
    try {
        for (int i = 0; i < ds.FieldCount(); ++i) {
            Field& f = ds.Fields(i);
            // Fields that are not plain data, such as calculated ones, are not written even when
            // the object has a member for them.
            if (f.Kind() != db::FieldKind::Data) continue;
            const auto it = o.find(nomeJson(f).toStdString());
            // A missing member leaves the field as Edit or Append set it, whereas an explicit null
            // clears it.
            if (it != o.end()) defineCampo(f, *it);
        }
        for (const Aninhado& n : aninhados_) {
            const auto it = o.find(n.campo.toStdString());
            // Without its member, a nested dataset keeps its rows.
            if (it == o.end() || n.origem == "unknown") continue;
            TJSONConverter sub;
            sub.origens_ = origens_;
            if (n.origem == "jsonobject") {
                sub.Source(*it).ToRecord(*n.dataset);
            } else {
                // The incoming array replaces the old rows. There is no Next: the loop runs until
                // Delete has emptied the dataset.
                for (n.dataset->First(); !n.dataset->IsEmpty();) n.dataset->Delete();
                sub.Source(*it).ToDataSet(*n.dataset);
            }
        }
        ds.Post();
    } catch (...) {
        // Gives up this record before the error goes on; records posted for earlier elements of
        // the array stay.
        ds.Cancel();
        throw;
    }
}

void TJSONConverter::defineCampo(Field& f, const Json& v) {
    const QString nome = nomeJson(f);
    // Builds the exception without throwing, so each case can throw it with the value and the
    // field name in the message.
    const auto invalido = [&] {
        return EDataSetConverterException(QStringLiteral("Valor [%1] inválido para o campo [%2]").arg(texto(v), nome));
    };
    if (v.is_null()) {
        f.Clear();
        return;
    }
    const auto dataDe = [&](const QString& t, bool comData, bool comHora) {
        // A time without a date falls on 1899-12-30, and a date without a time is at midnight.
        int a = 1899, m = 12, d = 30, h = 0, mi = 0, s = 0;
        bool ok = true;
        const auto parte = [&](int pos, int n) {
            bool bom = false;
            const int x = t.mid(pos, n).toInt(&bom);
            // One unreadable part spoils the whole value, including a part past the end:
            // "2024-03-15" in a DateTime field has no hour and is refused.
            ok = ok && bom;
            return x;
        };
        int base = 0;
        if (comData) {
            a = parte(0, 4);
            m = parte(5, 2);
            d = parte(8, 2);
            // The time starts after the ten characters of the date and one separator. In
            // "2024-03-15 08:30:00" the hour is at 11, the minutes at 14 and the seconds at 17.
            // Separators are not examined, so a "T" between date and time also passes.
            base = 11;
        }
        if (comHora) {
            h = parte(base, 2);
            mi = parte(base + 3, 2);
            s = parte(base + 6, 2);
        }
        const auto dt = ok ? db::DateTime::tryFromParts(a, m, d, h, mi, s) : std::nullopt;
        if (!dt) throw invalido();
        return *dt;
    };
    try {
        switch (f.DataType()) {
            case FieldType::String:
            case FieldType::Memo:
                // A string goes in as it is, anything else as its JSON text: 12 becomes "12" and
                // true becomes "true".
                f.SetValue(Value(texto(v)));
                break;
            case FieldType::SmallInt:
            case FieldType::Integer:
            case FieldType::LargeInt: {
                bool ok = false;
                const qlonglong n = texto(v).toLongLong(&ok);
                // Integers are read through text, so 42 and "42" both give 42. Text that is not a
                // whole number, such as "abc" or 12.5, stores 0 instead of raising, unlike the
                // stricter types below.
                f.SetValue(Value(static_cast<long long>(ok ? n : 0)));
                break;
            }
            case FieldType::Boolean:
                // Only JSON true and false are taken; the field itself receives 1 or 0.
                if (!v.is_boolean()) throw invalido();
                f.SetValue(Value(v.get<bool>() ? 1 : 0));
                break;
            case FieldType::Float:
                if (!v.is_number()) throw invalido();
                f.SetValue(Value(v.get<double>()));
                break;
            case FieldType::BCD:
            case FieldType::Currency:
                if (!v.is_number()) throw invalido();
                f.SetValue(Value(korva::Money::fromDouble(v.get<double>())));
                break;
            case FieldType::Date:
                f.SetValue(Value(dataDe(texto(v), true, false)));
                break;
            case FieldType::DateTime:
                f.SetValue(Value(dataDe(texto(v), true, true)));
                break;
            case FieldType::Time:
                f.SetValue(Value(dataDe(texto(v), false, true)));
                break;
            case FieldType::Blob: {
                if (!v.is_array()) throw invalido();
                db::Blob b;
                for (const Json& x : v) {
                    if (!x.is_number_integer() || x.get<int>() < 0 || x.get<int>() > 255) throw invalido();
                    b.push_back(static_cast<std::uint8_t>(x.get<int>()));
                }
                f.SetValue(Value(std::move(b)));
                break;
            }
            default:
                tipoDesconhecido(nome);
        }
    } catch (const EDataSetConverterException&) {
        // These already carry their final message; without this clause the next one would replace
        // it, hiding an unknown field type behind an invalid value.
        throw;
    } catch (const std::exception&) {
        // Failures from the JSON library or from the field reach the caller as the converter's own
        // exception, naming the value and the field.
        throw invalido();
    }
}

}  // namespace korva::services
