// Fuzz target of the three return readers (341/653 CNAB 400, 104 CNAB 240
// and CNAB 400) and of the core's header recognition. The first byte picks a
// valid file to start from (or raw input, read by the file loader); the rest
// edits it, four bytes per edit: line, position (two bytes), character; line
// 0xFF cuts a line short.
// A read must end either with success or with EbsErro and no titles.
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "bankslips/bsCnab.h"
#include "bankslips/bsRegistro.h"

using namespace korva::bankslips;

namespace {

QString linha(int tamanho, std::initializer_list<std::pair<int, const char*>> campos) {
    QString l(tamanho, QLatin1Char(' '));
    for (const auto& [pos, texto] : campos)
        l.replace(pos - 1, static_cast<qsizetype>(qstrlen(texto)), QLatin1String(texto));
    return l;
}

QStringList cnab400(const char* banco, int posNumero) {
    QStringList r{
        linha(400, {{1, "02RETORNO01COBRANCA"}, {47, "CEDENTE"}, {77, banco}, {95, "200326"}, {posNumero, "00042"}})};
    for (int i = 0; i < 3; ++i)
        r << linha(400, {{1, "102123456780001950123004567890"},
                         {38, "OC-1001"},
                         {63, "12345678"},
                         {80, "021"},
                         {83, "109"},
                         {109, "06"},
                         {153, "0000000123456"},
                         {174, "01"},
                         {176, "0000000000250"},
                         {215, "0000000000000"},
                         {228, "0000000000000"},
                         {241, "0000000000000"},
                         {267, "0000000000041"},
                         {280, "0000000000000"},
                         {294, "120426"},
                         {296, "120426"},
                         {325, "JOSE"}});
    r << linha(400, {{1, "9"}, {395, "000005"}});
    return r;
}

QStringList cnab240() {
    QStringList r{linha(240, {{1, "10400000"}, {18, "212345678000195"}, {73, "CEDENTE"}, {143, "2"}}),
                  linha(240, {{1, "10400011T01"}, {184, "00000008"}, {192, "21032026"}})};
    for (int i = 0; i < 2; ++i) {
        r << linha(240, {{1, "1040001300001T 06"},
                         {47, "0000012345"},
                         {59, "00000001001"},
                         {74, "10042026"},
                         {82, "000000000123456"},
                         {133, "1000012345678901JOSE"},
                         {199, "000000000000250"}});
        r << linha(240, {{1, "1040001300002U 06"},
                         {18, "000000000000150000000000001000000000000000000000000000000012"},
                         {108, "000000000000000000000000000000"},
                         {146, "13042026"}});
    }
    r << linha(240, {{1, "10400015"}, {18, "000006"}}) << linha(240, {{1, "10499999"}, {24, "000008"}});
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int modo = data[0] % 5;
    cnab::TbsArquivoTexto arquivo;  // the raw input's lines point into it
    QStringList linhas;
    switch (modo) {
        case 0:
            linhas = cnab400("341", 109);
            break;
        case 1:
            linhas = cnab400("653", 109);
            break;
        case 2:
            linhas = cnab400("104", 390);
            break;
        case 3:
            linhas = cnab240();
            break;
        default: {
            // Raw bytes through the file loader: the lines it keeps are the
            // file's own lines from the first, none changed.
            const char* bytes = reinterpret_cast<const char*>(data + 1);
            const auto n = static_cast<qsizetype>(size - 1);
            arquivo = cnab::LinhasDoArquivo(bytes, n);
            const QStringList todas = cnab::DecodificarLinhas(QByteArray(bytes, n));
            if (arquivo.linhas.size() > todas.size()) std::abort();
            for (qsizetype k = 0; k < arquivo.linhas.size(); ++k)
                if (arquivo.linhas[k] != todas[k]) std::abort();
            linhas = arquivo.linhas;
        }
    }
    if (modo < 4) {
        for (size_t i = 1; i + 4 <= size; i += 4) {
            if (linhas.isEmpty()) break;
            const int pos = (data[i + 1] << 8) | data[i + 2];
            if (data[i] == 0xFF) {
                QString& l = linhas[pos % linhas.size()];
                l.truncate(data[i + 3] % (l.size() + 1));
                continue;
            }
            QString& l = linhas[data[i] % linhas.size()];
            if (!l.isEmpty()) l[pos % l.size()] = QChar(data[i + 3]);
        }
    }

    // The core first (header recognition and dispatch), then the bank readers directly.
    const auto lerPeloNucleo = [&](TbsCobranca& c, const auto& origem) {
        c.NomeArquivo = QStringLiteral("fuzz.ret");
        try {
            const bool leu = cnab::LerRetornoDasLinhas(c, origem);
            if (!leu && c.Titulos.Count() != 0) std::abort();
            if (c.Titulos.Count() > linhas.size()) std::abort();
            return QStringList{leu ? QStringLiteral("leu") : QStringLiteral("não leu")} + c.GerarRelatorio();
        } catch (const EbsErro& e) {
            if (c.Titulos.Count() != 0) std::abort();  // a failed read left a partial list
            return QStringList{e.mensagem()};
        }
    };
    TbsCobranca c;
    const QStringList lido = lerPeloNucleo(c, linhas);
    if (modo == 4) {
        // Read from the bytes themselves, the same file gives the same titles or the same error.
        const char* bytes = reinterpret_cast<const char*>(data + 1);
        if (const auto linhasBytes = cnab::LinhasDosBytes(bytes, static_cast<qsizetype>(size - 1))) {
            TbsCobranca b;
            if (lerPeloNucleo(b, *linhasBytes) != lido) std::abort();
        }
    }
    for (const char16_t* banco : {u"341", u"653", u"104"}) {
        TbsCobranca d;
        try {
            ClasseBancoPorCodigo(banco)->LerRetorno(d, linhas);
        } catch (const EbsErro&) {
            if (d.Titulos.Count() != 0) std::abort();
        }
    }
    return 0;
}
