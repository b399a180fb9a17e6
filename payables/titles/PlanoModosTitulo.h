#pragma once
// Which of the title editor's controls are enabled, writable and visible when
// it shows: the ordered steps of the show as a list of rules over the title's
// situation, producing a plan that the window applies by control name.
#include <QString>
#include <array>
#include <map>
#include <optional>

namespace korva::payables {

struct SituacaoTitulo {
    enum class Estado { Inserindo, Editando, Visualizando };
    Estado estado = Estado::Visualizando;
    QString origem{};                           // ORIGEM
    QString situacaoAprovacao{};                // SITUACAO_APROVACAO
    bool aprovacaoPagamento = false;            // configuration APROVACAO_PAGAMENTO = 1
    bool replicacao = false;                    // configuration utiliza_replicacao_dados = 1
    bool ativaOuDesativa = false;               // the editor's editing mode
    bool alteraTituloPagar = false;             // the company's ALTERA_TITULO_PAGAR is not 0
    std::optional<bool> alterarDistribuicao{};  // the user's ALTERAR_DISTRIBUICAO; nullopt without a row
    bool registroVisivel = false;               // opened from the register window on screen
    bool temBaixa = false;                      // the title has payments
    bool tributacaoEntrada = false;             // SEQUENCIAL_TRIBUTACAO_ENTRADA set
    bool integracaoLegado = false;              // DATA_INTEGRACAO and a legacy record number
    bool localCobrancaFixo = false;             // the place of payment comes from the user's parameter
    bool adiantamentoFornecedorDetalhe = false;
    bool contratoCambio = false;  // the title has an exchange contract
};

struct EstadoControle {
    std::optional<bool> habilitado;
    std::optional<bool> somenteLeitura;
    std::optional<bool> visivel;
};

struct PlanoModos {
    // By the controls' object names; a control the plan does not name keeps
    // its state.
    std::map<QString, EstadoControle> controles;
    // Items of the origin group, in the order M T A D P C O L.
    std::array<bool, 8> itensOrigem{true, true, true, true, true, true, true, true};
    bool alteraDistribuicao = false;

    void habilita(std::initializer_list<const char*> nomes, bool sim);
    void somenteLeitura(std::initializer_list<const char*> nomes, bool sim);
    void mostra(std::initializer_list<const char*> nomes, bool sim);
    // Enabled state the plan leaves for a control (true when it does not name it).
    bool habilitado(const QString& nome) const;
    bool leitura(const QString& nome) const;
};

// Position of an origin code in the group ("M" 0 ... "L" 7); -1 when unknown.
int IndiceOrigem(const QString& origem);

// The show's enabling steps in order, from every control enabled and writable.
PlanoModos PlanoDoTitulo(const SituacaoTitulo& s);

}  // namespace korva::payables
