#pragma once
// TF_SEFAZ ("Consulta Cadastro"): whether a CNPJ is active in the state
// taxpayer registry, asked through the company's electronic-document manager
// and cached for a day in KORVA.CACHE_CADASTRO. ConsultaCNPJ runs without
// showing the window; ConsultaNovoCNPJ shows it so the user chooses the
// state, checks the postal code and confirms one of two addresses.
#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korva::services {

class TF_CEP;

struct TXMLCadastro {
    QString XML, SituacaoRetorno, MotivoRetorno, SituacaoCadastro, Nome, Fantasia, CNPJ, IE, Endereco, Numero, Bairro,
        Cidade, CEP, UF, RegimeApuracao, CNAE;
};

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

class TF_SEFAZ : public QDialog {
    Q_OBJECT
public:
    explicit TF_SEFAZ(QWidget* parent = nullptr);

    double CodigoEmpresa = 0;
    TTipoDocumentoConsulta TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    QString Documento;
    int Resultado = -1;
    TF_CEP* F_CEP;
    TXMLCadastro XMLCadastro;

    // 0 active, 1 not active, -1 no status. The manager's parameters are the
    // connection's current company's, whatever CodigoEmpresa says.
    int ConsultaCNPJ(double CodigoEmpresa, const QString& CNPJ, const QString& UF);
    // Shows the window for the CNPJ; the last Resultado (0, 1, 3, -1, 9).
    int ConsultaNovoCNPJ(double CodigoEmpresa, const QString& CNPJ);
    void Inicializa(double CodigoEmpresa);
    QString NomeDocumento() const;

    static QString GetValueTag(const QString& sTag, const QString& sXML);
    static bool FindString(const QString& sSubString, const QString& sString);

    QLabel* LProgresso;
    QLabel* lblDocumento;
    QLineEdit* edtDocumento;
    QComboBox* cmbUF;
    QPushButton* cxButton1;
    QFrame* Panel1;
    QLabel* L_nome;
    QLabel* L_cep;
    QRadioButton* R_endereco1;
    QRadioButton* R_endereco2;
    QPushButton* b_confirmar;

    void cxButton1Click();
    void b_confirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    // The registry answer for a CNPJ and state (cache, manager, parse).
    TXMLCadastro requisicao(const QString& cnpj, const QString& uf);
    void progresso(const QString& texto);
    void mostraCadastro();
    int alturaTotal_ = 0;
};

// What the order's save calls for a legal-entity rancher: nothing when the
// CNPJ is active, else the text to show before refusing the save.
// MotivoRetorno when the company has no manager parameters.
inline constexpr const char* kSefazNaoConfigurado = "Parametros NFE não configurado para a empresa";

std::optional<QString> RecusaCadastroPecuarista(double codigoEmpresa, const QString& cpfCnpj, const QString& uf);

}  // namespace korva::services
