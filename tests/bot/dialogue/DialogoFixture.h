#pragma once

#include "FakeCobrancaPix.h"

#include "bot/TBotConversa.h"
#include "bot/dialogue/TAtendimento.h"
#include "data/TBotDAO.h"
#include "tests/support/RecordingBridge.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

// The texts the customer must see, written out here so that the tests do not build them with the code they
// test.
// "\\n" is the two characters backslash and n of the bot's line-break convention.
namespace textos {
using namespace Qt::Literals::StringLiterals;

inline const QString ATENDENTE = u"\U0001F469\U0001F3FC\u200D\U0001F4BC"_s;
inline const QString DESCULPA = u"\U0001F64D\U0001F3FC\u200D\u2640"_s;
inline const QString DESPEDIDA = u"\U0001F481\U0001F3FC\u200D\u2640"_s;
inline const QString UM = u"1\uFE0F\u20E3"_s;
inline const QString DOIS = u"2\uFE0F\u20E3"_s;
inline const QString TRES = u"3\uFE0F\u20E3"_s;
inline const QString VOLTAR = u"\\nPara retornar ao menu inicial digite *VOLTAR*\\n"_s;
inline const QString MENU =
    u"1\uFE0F\u20E3 Comprar Passaportes ou Quiosques \\n2\uFE0F\u20E3 Fale com um atendente \\n"
    u"3\uFE0F\u20E3 Nosso endereço \\n\\n*Importante*: Você tem um tempo de \U0001F552 5 minutos para "
    u"finalizar "
    u"sua compra. Caso ultrapasse esse tempo, seu pedido será *cancelado* automaticamente."_s;
inline const QString OPCOES_COMPRA =
    u"1\uFE0F\u20E3 *Continuar comprando;* \\n2\uFE0F\u20E3 *Finalizar compra;* "
    u"\\n3\uFE0F\u20E3 *Cancelar compra;* \\n"_s;
// The products of the seed, as the menu lists them.
inline const QString PRODUTOS = u"1\uFE0F\u20E3 *PASSAPORTE ADULTO*  R$50,00\\n\\n"
                                u"2\uFE0F\u20E3 *PASSAPORTE INFANTIL 100%*  R$25,00\\n\\n"_s;

inline const QString BOAS_VINDAS_NOVO =
    u"\U0001F469\U0001F3FC\u200D\U0001F4BCOlá ! \\nVocê está no *Atendimento da Clube Recanto.*  \\n"
    u"Meu nome é Mela e vou te atender. \\n\\nIdentifiquei que você é novo aqui. Seja bem vindo! Poderia "
    u"dizer "
    u"seu nome completo?"_s;
inline QString BoasVindas(const QString& nome) {
    return u"\U0001F469\U0001F3FC\u200D\U0001F4BCOlá *"_s + nome +
           u"*!\\nVocê está no *Atendimento da Clube Recanto.*  \\nMeu nome é Mela e vou te atender. \\n\\n"
           u"Por favor *escolha* uma das opções abaixo:\\n\\n"_s +
           MENU;
}
inline const QString LISTA_PRODUTOS =
    u"\U0001F469\U0001F3FC\u200D\U0001F4BCDigite o *CODIGO* da opção desejada: \\n\\n"_s + PRODUTOS +
    u"\\n"_s + VOLTAR;
inline const QString PEDE_QUANTIDADE =
    u"\U0001F469\U0001F3FC\u200D\U0001F4BCAgora, digite a quantidade desejada: \\n\\n"_s + VOLTAR;
inline const QString PRODUTO_INVALIDO =
    u"\U0001F64D\U0001F3FC\u200D\u2640\u2049 Desculpe, o número escolhido *não é válido*.\\n\\n"
    u"\U0001F469\U0001F3FC\u200D\U0001F4BCDigite novamente o *número* do produto desejado: \\n\\n"_s +
    PRODUTOS + u"\\n"_s + VOLTAR;
inline const QString RESPOSTA_INVALIDA =
    u"\U0001F64D\U0001F3FC\u200D\u2640\u2049 Desculpe, sua resposta *não é válida*. \\n\\n"_s + VOLTAR;
inline const QString PEDE_CPF =
    u"\U0001F469\U0001F3FC\u200D\U0001F4BCAgora, por favor digite seu CPF: \\n\\n"_s + VOLTAR;
inline QString ConfiraCompra(const QString& resumo) {
    return u"\U0001F469\U0001F3FC\u200D\U0001F4BC *Confira sua compra:* \\n\\n"_s + resumo +
           u"\\n\\n\U0001F469\U0001F3FC\u200D\U0001F4BC Digite uma opção: \\n\\n"_s + OPCOES_COMPRA + VOLTAR;
}
inline const QString CONFIRMA_CANCELAMENTO =
    u"\U0001F469\U0001F3FC\u200D\U0001F4BCTem certeza que deseja cancelar a compra? \\n\\n"
    u"1\uFE0F\u20E3 para SIM \\n2\uFE0F\u20E3 para NÃO \\n\\n"_s +
    VOLTAR;
inline const QString COMPRA_CANCELADA =
    u"\U0001F469\U0001F3FC\u200D\U0001F4BCCompra cancelada! \\n\\n"_s + MENU;
// The cancellation the provider did not carry out (refused or unreachable), and the one that found the
// order paid meanwhile.
inline const QString CANCELAMENTO_PENDENTE =
    u"\U0001F469\U0001F3FC\u200D\U0001F4BCNão consegui cancelar a compra agora: o pedido continua em aberto. "
    u"Tente cancelar de novo em alguns minutos.\\n\\n"_s +
    MENU;
inline const QString CANCELAMENTO_JA_PAGO = u"\U0001F469\U0001F3FC\u200D\U0001F4BCSeu pagamento já foi "
                                            u"aprovado! O código para a portaria chega nesta "
                                            u"conversa em instantes.\\n\\n"_s +
                                            MENU;
inline const QString SEM_PEDIDO =
    u"\U0001F64D\U0001F3FC\u200D\u2640\u274COps.. Não encontrei nenhum pedido pendente para finalizar.\\n"
    u" *Digite uma opção:* \\n\\n"_s +
    MENU;
inline QString AvisoInativo(const QString& nome) {
    return u"\U0001F481\U0001F3FC\u200D\u2640 *"_s + nome +
           u"* Seu tempo de atendimento acabou. Pedido *cancelado*.\\n"_s + VOLTAR;
}
} // namespace textos

// A fresh store database with a known club, two products on sale and one product off sale, the data module
// on it, a recording bridge, a fake PIX charge and the dialogue under test.
class DialogoFixture : public ::testing::Test {
protected:
    static constexpr auto kChat = "5511987654321@c.us";
    static constexpr auto kTelefone = "5511987654321";
    static constexpr auto kFoneGuardado = "11987654321";
    static constexpr auto kCpf = "52998224725";

    void SetUp() override;
    void TearDown() override;

    // A conversation as the manager opens it: admitted, not yet greeted.
    TBotConversa& NovaConversa(const QString& chat = QString::fromLatin1(kChat),
                               const QString& pushName = QStringLiteral("Maria"));
    // The customer's answer as the manager stores it, then the dialogue's turn.
    void Responder(TBotConversa& conversa, const QString& resposta);
    // A registered customer (fone1 and fone2 the stored phone); gives its code.
    int CadastrarCliente(const QString& razao, const QString& fone = QString::fromLatin1(kFoneGuardado),
                         const QString& cpf = QString::fromLatin1(kCpf));
    // One order line as the charge leaves it (today, charge created, unpaid, open).
    void InserirLinha(int cod, int cliente, int produto, double qtde, double valor, const QString& orderId,
                      const QString& chavePix = QString());

    QString UltimoTexto() const;
    int Envios() const { return static_cast<int>(bridge.Envios().size()); }
    // The first column of the first row of a query on the test database (values bound in order).
    QString Valor(const QString& sql, const QVariantList& valores = {}) const;
    int Contar(const QString& sql, const QVariantList& valores = {}) const {
        return Valor(sql, valores).toInt();
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TBotDAO> dao;
    RecordingBridge bridge;
    FakeCobrancaPix pix;
    std::unique_ptr<TAtendimento> atendimento;
    std::vector<std::unique_ptr<TBotConversa>> conversas;
};
