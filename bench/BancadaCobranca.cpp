#include "bench/BancadaCobranca.h"

#include "tests/support/WaitFor.h"

#include "bot/TBotConversa.h"

namespace {

TPspDouble::Credenciais credenciaisDemo() {
    TPspDouble::Credenciais credenciais;
    credenciais.accessKey = QStringLiteral("demo-access-key");
    credenciais.secretKey = QStringLiteral("demo-secret-key");
    credenciais.clientId = QStringLiteral("demo-client-id");
    return credenciais;
}

} // namespace

BancadaCobranca::BancadaCobranca(const QString& nomeBanco) : FBanco(nomeBanco), FPsp(credenciaisDemo()) {}

bool BancadaCobranca::Iniciar(const std::function<void(TPixConfig&)>& ajuste) {
    // The && chain stops at the first failure: the demo data is not loaded unless the schema ran.
    if (!FBanco.isValid() ||
        !FBanco.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/schema.sql"))) ||
        !FBanco.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/demo-data.sql")))) {
        FErro = QStringLiteral("database: ") + FBanco.error();
        return false;
    }
    FBanco.exec(QStringLiteral("INSERT INTO cliente (codigo, razao, cpf, fone2, ativo) VALUES "
                               "(%1, 'MARIA DA SILVA', '%2', '11987654321', 'S')")
                    .arg(kCliente)
                    .arg(QLatin1String(kCpf)));
    TParametrosConexao conexao;
    conexao.banco = FBanco.name();
    conexao.host = QStringLiteral("localhost");
    conexao.usuario = QStringLiteral("root");
    conexao.socket = FBanco.socketPath();
    if (!FDao.DataModuleCreate(conexao)) {
        FErro = QStringLiteral("data module did not connect");
        return false;
    }
    if (!FPsp.iniciar()) {
        FErro = QStringLiteral("provider double did not start");
        return false;
    }
    TPixConfig config;
    // Both environments point at the double, so either choice stays local. The caller's adjustment
    // runs afterwards and can override these addresses.
    config.enderecoSandbox = FPsp.endereco();
    config.enderecoProducao = FPsp.endereco();
    if (ajuste)
        ajuste(config);
    FCobranca = std::make_unique<TCobrancaPix>(FDao, FBridge, FMensageiro, config, FPasta.path());
    FCobranca->ConfigurarConexao(1);
    FCobranca->ConfigurarConexao(2);
    return true;
}

QString BancadaCobranca::NovaCobranca(int i) {
    TBotConversa conversa;
    const int pedido = FDao.InsereItemPedido(
        0, kCliente, QStringLiteral("55119%1@c.us").arg(i, 8, 10, QChar(u'0')), 1, 1, 2);
    conversa.setIDPedido(pedido);
    FCobranca->GerarQrCode(conversa, pedido);
    waitFor([&conversa] { return !conversa.Aguardando(); }, 60000, 1);
    return conversa.Order_id();
}
