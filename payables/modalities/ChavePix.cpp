/*
 * Maps PIX key codes to types and applies each type's limits, first key by key and then to the
 * finished text. The functions keep no state: TeclaNaChave returns the new text instead of
 * changing the memo.
 */
#include "modalities/ChavePix.h"

namespace korva::payables {

TipoChavePix TipoChavePorCodigo(const QString& codigo) {
    bool ok = false;
    const int n = codigo.toInt(&ok);
    // Exactly two characters are required: "02" gives 2 - 1 = 1, Email, while "2" and "06" give
    // Nenhum.
    if (!ok || n < 1 || n > 5 || codigo.size() != 2) return TipoChavePix::Nenhum;
    return static_cast<TipoChavePix>(n - 1);
}

int TamanhoMaximoChave(TipoChavePix tipo) {
    switch (tipo) {
        case TipoChavePix::Telefone:
        case TipoChavePix::CpfCnpj:
            return 14;
        case TipoChavePix::Email:
            return 77;
        default:
            return 40;
    }
}

TeclaChave TeclaNaChave(TipoChavePix tipo, const QString& texto, QChar tecla) {
    TeclaChave r{true, texto};
    const bool numerica = tipo == TipoChavePix::Telefone || tipo == TipoChavePix::CpfCnpj;
    const bool apaga = tecla == QChar(8);
    // Backspace must pass the digit filter, or a typed digit could not be erased.
    if (numerica && !apaga && !tecla.isDigit()) {
        r.aceita = false;
        return r;
    }
    if (tipo == TipoChavePix::Telefone && texto.size() == 1 && texto[0].isDigit())
        r.texto = QStringLiteral("+55") + texto;
    return r;
}

// An empty key passes; callers that need one must check for it themselves.
std::optional<Recusa> ValidaChavePix(TipoChavePix tipo, const QString& chave) {
    const QString t = chave.trimmed();
    if (tipo == TipoChavePix::Email && !t.isEmpty() && !t.contains(u'@'))
        return Recusa{Recusa::Icone::Erro,
                      QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.")};
    if (tipo == TipoChavePix::CpfCnpj && !t.isEmpty() && t.size() != 14 && t.size() != 11)
        return Recusa{Recusa::Icone::Erro,
                      QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.")};
    return std::nullopt;
}

}  // namespace korva::payables
