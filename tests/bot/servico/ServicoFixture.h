/*
 * Runs TServicoBot on its own thread through TServicoEmThread and mirrors what it signals into
 * plain fields that tests read. SetUp prepares the database, the provider double and the
 * configuration; a test may still change `config`, then calls Iniciar, and after that feeds
 * messages with Escrever. The signals are received through `contexto`, which lives on the test's
 * thread, so the fields change only while that thread processes events, as it does in waitFor.
 * They need no lock for that reason; the dialogue texts, which come through a handler, have a
 * mutex.
 */
#pragma once

// The service as the window and the terminal demo run it, on a thread of its own, with a fresh database, the
// payment provider double and the recording bridge; shared by the service's test files.
#include "Lote.h"
#include "tests/support/RecordingBridge.h"

#include "bot/servico/TServicoBot.h"
#include "bot/servico/TServicoEmThread.h"
#include "bridge/records/TChatList.h"
#include "common/TDialogs.h"
#include "common/TIniFile.h"
#include "data/TArquivoConexao.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WaitFor.h"
#include "tools/psp_double/TPspDouble.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

inline const QString kTelefone = u"5511987654321"_s;
inline const QString kCpf = u"52998224725"_s;
inline const QString kNovo = u"Identifiquei que você é novo aqui."_s;
inline const QString kFimDoTempo = u"Seu tempo de atendimento acabou. Pedido *cancelado*."_s;

// The "\\n" parts are a literal backslash and an n, not line breaks, and have to match the sent
// text exactly. For order 7 and CPF 52998224725 the code reads "52998224725-7".
inline QString Aprovacao(const QString& cpf, int pedido) {
    return u"\U0001F64B\U0001F3FC\u200D\u2640 *Seu pagamento ref: compra de PASSAPORTE/QUIOSQUE foi "
           u"aprovado!* "
           u"\\n\\n  *Mostre este código para portaria:* \\n\\n  *[CPF: "_s +
           cpf + u'-' + QString::number(pedido) + u"]* \\n\\n  *Siga para entrada e boa diversão!*\\n"_s;
}

class Servico : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid()) << db.error().toStdString();
        // The schema comes first, since the demo data needs its tables.
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(u"data/sql/schema.sql"_s)))
            << db.error().toStdString();
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(u"data/sql/demo-data.sql"_s)))
            << db.error().toStdString();
        // The double accepts just these credentials, so the account the service logs in with has
        // to carry the same ones.
        TPspDouble::Credenciais demo;
        demo.accessKey = u"demo-access-key"_s;
        demo.secretKey = u"demo-secret-key"_s;
        demo.clientId = u"demo-client-id"_s;
        psp = std::make_unique<TPspDouble>(demo);
        ASSERT_TRUE(psp->iniciar());
        ASSERT_TRUE(pasta.isValid());
        TDialogs::setHandler([this](TDialogs::Kind, const QString&, const QString& texto) {
            const QMutexLocker trava(&mutexDialogos);
            dialogos.append(texto);
            return false;
        });

        TParametrosConexao conexao;
        conexao.banco = db.name();
        conexao.usuario = u"root"_s;
        conexao.socket = db.socketPath();
        config.conexao = conexao;
        config.pastaPrograma = pasta.path();
        // Both environments lead to the double, so whichever one an account selects, the requests
        // stay on this machine.
        config.pix.enderecoSandbox = psp->endereco();
        config.pix.enderecoProducao = psp->endereco();
        config.pix.tempoLimiteMs = 5000;
        // Short intervals let a test see an approved payment or a refreshed panel within a
        // fraction of a second.
        config.pix.intervaloConsultaMs = 100;
        config.pix.espacamentoMs = 10;
        config.intervaloPainelMs = 100;
    }

    void TearDown() override {
        // There is no host when a test did not call Iniciar or SetUp stopped early.
        if (host) {
            host->Encerrar();
            // The host is destroyed only after this wait for its thread to finish. An EXPECT, so a
            // timeout is reported and the rest of the clean-up still runs.
            EXPECT_TRUE(waitFor([this] { return finalizado; }));
            host.reset();
        }
        // Needed because the handler holds `this`, which is about to be destroyed.
        TDialogs::resetHandler();
    }

    void Iniciar(bool servico = true) {
        // The bridge is passed before anything runs; the signals are connected next and the thread
        // is started last, so that no early signal, such as BancoAberto, is missed.
        host = std::make_unique<TServicoEmThread>(bridge, config);
        TServicoBot& s = host->Servico();
        QObject::connect(&s, &TServicoBot::BancoAberto, &contexto,
                         [this](bool ok) { bancoAberto = ok ? 1 : 0; });
        QObject::connect(&s, &TServicoBot::Iniciado, &contexto, [this] { iniciado = true; });
        QObject::connect(&s, &TServicoBot::Aviso, &contexto, [this](const QString& t) { avisos.append(t); });
        QObject::connect(&s, &TServicoBot::Alerta, &contexto,
                         [this](const QString& t) { alertas.append(t); });
        QObject::connect(&s, &TServicoBot::QrCodeCobranca, &contexto, [this](const QImage& i) { qr = i; });
        QObject::connect(&s, &TServicoBot::Conversas, &contexto,
                         [this](const QList<TResumoConversa>& c) { conversas = c; });
        QObject::connect(&s, &TServicoBot::Ocioso, &contexto, [this](bool o) { ociosos.append(o); });
        QObject::connect(&s, &TServicoBot::Cobrancas, &contexto,
                         [this](const QList<TResumoCobranca>& c) { cobrancas = c; });
        QObject::connect(&s, &TServicoBot::FolderCarregado, &contexto, [this](bool ok, const QString& m) {
            folder.append({ok, m});
        });
        QObject::connect(&s, &TServicoBot::LoteTratado, &contexto, [this] { ++lotes; });
        QObject::connect(host.get(), &TServicoEmThread::Finalizado, &contexto, [this] { finalizado = true; });
        host->setWhatsAppConectado(true);
        host->Iniciar();
        // Waits for either outcome, so a test can also examine a database that failed to open:
        // `bancoAberto` is then 0.
        ASSERT_TRUE(waitFor([this] { return bancoAberto >= 0; }));
        // With `servico` false the thread runs and the database has been tried, but the bot
        // service is not started.
        if (servico) {
            host->IniciarServico();
            ASSERT_TRUE(waitFor([this] { return iniciado; }));
        }
    }

    // One customer message, handled before this returns.
    void Escrever(const QString& texto, const QString& telefone = kTelefone,
                  const QString& nome = u"Maria"_s) {
        // `lotes` grows over the whole test, so the wait compares it with its value before this
        // delivery. Incrementing `t` gives each message its own time and id.
        const int antes = lotes;
        host->EntregarLote(Lote(telefone, nome, texto, ++t));
        ASSERT_TRUE(waitFor([&] { return lotes > antes; }));
    }

    // Takes a new customer up to the PIX charge of two adult passes; gives the order number.
    int ComprarAteACobranca(const QString& telefone = kTelefone) {
        // The typed CPF carries punctuation; its digits are those of kCpf.
        for (const QString& linha :
             {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s, u"1"_s, u"1"_s, u"2"_s})
            Escrever(linha, telefone);
        // The last answer is the one that leads to the charge.
        Escrever(u"2"_s, telefone);
        // The charge is answered by the provider later; the conversation waits for it, the thread does not.
        EXPECT_TRUE(waitFor([&] {
            return bridge.Recebeu(ChatDe(telefone), u"Sua compra está quase finalizando!"_s);
        })) << bridge.Textos(ChatDe(telefone)).join(u"\n---\n"_s).toStdString();
        // MAX picks the latest order when the same chat has bought before. With no order the value
        // is empty and the result is 0.
        return Valor(u"SELECT MAX(cod) FROM prod_ecomerce_temp WHERE id_conversa = '"_s + ChatDe(telefone) +
                     u"'"_s)
            .toInt();
    }

    // Reads through the test's own connection, apart from the service's. Gives the first column of
    // the first row, and an empty string both for no row and for NULL.
    QString Valor(const QString& sql) {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

    // The pointer leads into `cobrancas`, which the next Cobrancas signal replaces: use it before
    // waiting again, and look the order up anew afterwards. Null when the order is not in the
    // latest list.
    const TResumoCobranca* Cobranca(int pedido) const {
        for (const TResumoCobranca& c : cobrancas)
            if (c.pedido == pedido)
                return &c;
        return nullptr;
    }

    TestDatabase db{u"servico"_s};
    std::unique_ptr<TPspDouble> psp;
    QTemporaryDir pasta;
    RecordingBridge bridge;
    TConfigServico config;
    std::unique_ptr<TServicoEmThread> host;
    // Receiver of the service's signals; its thread decides where the slots run.
    QObject contexto;
    // Incremented before use, so the first message carries 1700000001.
    qint64 t = 1700000000;

    QMutex mutexDialogos;
    QStringList dialogos;
    // -1 until the service reports, then 1 for opened or 0 for failed.
    int bancoAberto = -1;
    bool iniciado = false;
    bool finalizado = false;
    int lotes = 0;
    QStringList avisos;
    QStringList alertas;
    QImage qr;
    // Holds the latest list only, unlike `ociosos`, `avisos` and `alertas`, which keep everything
    // received.
    QList<TResumoConversa> conversas;
    QList<bool> ociosos; // what the service said of its conversations, in order
    QList<TResumoCobranca> cobrancas;
    QList<std::pair<bool, QString>> folder;
};
