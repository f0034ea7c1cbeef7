/*
 * Builds the store that the dialogue tests talk to and gives them helpers to act as the customer
 * and inspect the result. Setup loads the schema and seed into a test database, connects the data
 * module to it, then wires the dialogue to the recording bridge and the fake charge. A test opens
 * a conversation, feeds it answers, and reads the last text sent or queries the tables directly.
 */
#include "DialogoFixture.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

namespace {

// The expected texts in the header depend on these rows: the club name appears in the greeting,
// and a custo of 50 is listed as R$50,00. Product 3 has mostranozapp 'N', so it is missing from
// that list.
const char* const kSeed[] = {
    "INSERT INTO parametros (empresa, codigo, fantasia, endereco, numero, bairro, cidade, uf, cep, cnpj, "
    "site1,"
    " tipomovpadrao, historico_venda, tabelapadrao, pix, condicao) VALUES (1, 1, 'Clube Recanto',"
    " 'Rua das Flores Amarelas', '100', 'Jardim Alegre', 'Sao Paulo', 'SP', '01000-000', '12345678000199',"
    " 'https://wa.me/5511900000000?text=Quero falar', 5, 7, 1, 9, 3)",
    "INSERT INTO parametrosclube (passaporteadulto, passaporteinfantil, quiosquegrande, quiosquemedio,"
    " quiosquepequeno) VALUES (1, 2, 3, 0, 0)",
    "INSERT INTO produto (codigo, nome, descricao, custo, mostranozapp, ativo) VALUES"
    " (1, 'PASSAPORTE ADULTO', 'Dia inteiro', 50, 'S', 'S'),"
    " (2, 'PASSAPORTE INFANTIL 100%', 'Ate 12 anos', 25, 'S', 'S'),"
    " (3, 'QUIOSQUE GRANDE', 'Fora de venda', 300, 'N', 'S')",
};

} // namespace

void DialogoFixture::SetUp() {
    db = std::make_unique<TestDatabase>(u"dialogo"_s);
    ASSERT_TRUE(db->isValid()) << db->error().toStdString();
    ASSERT_TRUE(db->runSqlFile(TestDatabase::sourcePath(u"data/sql/schema.sql"_s)))
        << db->error().toStdString();
    for (const char* sql : kSeed)
        ASSERT_TRUE(db->exec(QString::fromUtf8(sql))) << db->error().toStdString();

    TParametrosConexao conexao;
    conexao.banco = db->name();
    conexao.usuario = u"root"_s;
    conexao.socket = db->socketPath();
    dao = std::make_unique<TBotDAO>();
    ASSERT_TRUE(dao->DataModuleCreate(conexao));

    atendimento = std::make_unique<TAtendimento>(
        *dao, bridge, TAtendimentoConfig{u"11955554444"_s, u"https://maps.example.com"_s});
    // The dialogue and the fake charge point at each other, so this link can only be made once the
    // dialogue exists.
    atendimento->setCobrancaPix(&pix);
    pix.mensageiro = atendimento.get();
}

// Teardown runs against the order of construction: the dialogue was built on the data module,
// which is connected to the database. After a failed setup some pointers are still null, and
// resetting them does nothing.
void DialogoFixture::TearDown() {
    conversas.clear();
    atendimento.reset();
    dao.reset();
    db.reset();
}

TBotConversa& DialogoFixture::NovaConversa(const QString& chat, const QString& pushName) {
    auto conversa = std::make_unique<TBotConversa>();
    conversa->setID(chat);
    conversa->setTelefone(chat.section(u'@', 0, 0));
    conversa->setNome(pushName);
    conversa->SetSituacao(TSituacaoConversa::saNova);
    conversas.push_back(std::move(conversa));
    return *conversas.back();
}

void DialogoFixture::Responder(TBotConversa& conversa, const QString& resposta) {
    conversa.setResposta(resposta);
    atendimento->GestorInteracao(conversa);
}

int DialogoFixture::CadastrarCliente(const QString& razao, const QString& fone, const QString& cpf) {
    QSqlQuery q(db->db());
    q.prepare(
        u"INSERT INTO cliente (razao, fantasia, cpf, fone1, fone2, data, tipo, opcao, usuario, origem_clie,"
        u" ativo) VALUES (?, ?, ?, ?, ?, CURDATE(), 1, 'CLIENTE', 1, 1, 'S')"_s);
    // Follows the placeholder order: razao also fills fantasia, and one phone fills both fone1 and
    // fone2.
    for (const QString& v : {razao, razao, cpf, fone, fone})
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    return q.lastInsertId().toInt();
}

// The item number is fixed at 1 and the chat at kChat, whichever order is inserted.
void DialogoFixture::InserirLinha(int cod, int cliente, int produto, double qtde, double valor,
                                  const QString& orderId, const QString& chavePix) {
    QSqlQuery q(db->db());
    q.prepare(
        u"INSERT INTO prod_ecomerce_temp (cod, item, produto, descricao, qtde, valor, cliente, id_conversa,"
        u" data, hora, data_pagamento, usuario, order_id, chave_pix) VALUES (?, 1, ?, '', ?, ?, ?, ?,"
        u" CURDATE(), CURTIME(), CURDATE(), 1, ?, ?)"_s);
    // Must stay in placeholder order. An empty order id or PIX key is bound as a null QVariant, so
    // the column receives NULL and not an empty string.
    const QVariantList valores{
        cod,
        produto,
        qtde,
        valor,
        cliente,
        QString::fromLatin1(kChat),
        orderId.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(orderId),
        chavePix.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(chavePix)};
    for (const QVariant& v : valores)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

QString DialogoFixture::UltimoTexto() const {
    return bridge.UltimoTexto();
}

// No row, a NULL value and a failed query all give an empty string, which Contar turns into 0; a
// failed query also marks the test as failed.
QString DialogoFixture::Valor(const QString& sql, const QVariantList& valores) const {
    QSqlQuery q(db->db());
    q.prepare(sql);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toString() : QString();
}
