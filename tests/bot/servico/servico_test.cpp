// The service as the window and the terminal demo run it: on a thread of its own, fed batches through queued
// calls, answering through the bridge's operations, against the real database and the payment provider
// double.
#include "ServicoFixture.h"

TEST_F(Servico, SellsAPassOnTheBotThreadAndShowsItToTheOperator) {
    Iniciar();
    EXPECT_EQ(bancoAberto, 1);
    const int pedido = ComprarAteACobranca();
    ASSERT_GT(pedido, 0);

    ASSERT_TRUE(waitFor([&] { return !qr.isNull() && Cobranca(pedido); }));
    const TResumoCobranca aguardando = *Cobranca(pedido);
    EXPECT_EQ(aguardando.estado, TEstadoPagamento::Aguardando);
    EXPECT_EQ(aguardando.total, 100.0);
    EXPECT_EQ(aguardando.cliente, u"MARIA DA SILVA"_s);
    EXPECT_EQ(aguardando.chatId, ChatDe(kTelefone));
    ASSERT_EQ(psp->pedidos().size(), 1);
    EXPECT_EQ(aguardando.orderId, psp->pedidos().first().orderId);
    // Sent once WhatsApp confirmed the charge's messages, which it answers right after they are handed over.
    ASSERT_TRUE(waitFor([&] {
        return !conversas.isEmpty() && conversas.first().etapa == 0 &&
               conversas.first().etapaTexto == u"PIX enviado"_s;
    }));
    EXPECT_EQ(conversas.first().telefone, kTelefone);
    EXPECT_EQ(conversas.first().etapaTexto, u"PIX enviado"_s);
    EXPECT_FALSE(conversas.first().emEspera);

    ASSERT_TRUE(psp->aprovar(aguardando.orderId));
    ASSERT_TRUE(waitFor([&] { return bridge.Recebeu(ChatDe(kTelefone), Aprovacao(kCpf, pedido)); }))
        << bridge.Textos(ChatDe(kTelefone)).join(u"\n---\n"_s).toStdString();
    ASSERT_TRUE(
        waitFor([&] { return Cobranca(pedido) && Cobranca(pedido)->estado == TEstadoPagamento::Vendida; }));
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM pedido"_s), u"1"_s);

    // Everything the bot asked of the bridge came from one thread, and not from the caller's.
    const QList<RecordingBridge::Envio> envios = bridge.Envios();
    ASSERT_FALSE(envios.isEmpty());
    for (const RecordingBridge::Envio& envio : envios) {
        EXPECT_NE(envio.thread, QThread::currentThread());
        EXPECT_EQ(envio.thread, envios.first().thread);
    }
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
}

// Paid while WhatsApp fails the entrance code: the operator sees the charge paid with its code not confirmed,
// the sale is made once, and when WhatsApp sends again the code goes out and the charge becomes sold.
TEST_F(Servico, APaidChargeWhoseCodeIsNotConfirmedIsShownSoUntilItIs) {
    Iniciar();
    const int pedido = ComprarAteACobranca();
    ASSERT_GT(pedido, 0);
    ASSERT_TRUE(waitFor([&] { return Cobranca(pedido) != nullptr; }));
    bridge.setEntrega(RecordingBridge::Entrega::Falhar);
    ASSERT_TRUE(psp->aprovar(Cobranca(pedido)->orderId));
    ASSERT_TRUE(
        waitFor([&] { return Cobranca(pedido) && Cobranca(pedido)->estado == TEstadoPagamento::Paga; }));
    EXPECT_FALSE(bridge.Recebeu(ChatDe(kTelefone), Aprovacao(kCpf, pedido)));
    EXPECT_EQ(Cobranca(pedido)->estado.Texto(), u"paga, código não confirmado"_s);

    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    ASSERT_TRUE(
        waitFor([&] { return Cobranca(pedido) && Cobranca(pedido)->estado == TEstadoPagamento::Vendida; }));
    // Sent again by a later pass, which no longer knows that this program saw the approval: the wording may
    // differ, the entrance code may not.
    const QString codigo = u"*[CPF: "_s + kCpf + u'-' + QString::number(pedido) + u"]*"_s;
    EXPECT_EQ(bridge.Textos(ChatDe(kTelefone)).filter(codigo).size(), 1)
        << bridge.Textos(ChatDe(kTelefone)).join(u"\n---\n"_s).toStdString();
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM pedido"_s), u"1"_s);
}

// WhatsApp fails the charge's messages: the operator sees the charge as not confirmed, and once WhatsApp
// sends again the polling pass delivers them and the charge shows as sent.
TEST_F(Servico, AChargeWhatsAppDidNotConfirmIsShownSoAndSentAgainByThePolling) {
    Iniciar();
    for (const QString& linha : {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s, u"1"_s, u"1"_s, u"2"_s})
        Escrever(linha);
    bridge.setEntrega(RecordingBridge::Entrega::Falhar);
    Escrever(u"2"_s);
    EXPECT_FALSE(bridge.Recebeu(ChatDe(kTelefone), u"Sua compra está quase finalizando!"_s));
    ASSERT_TRUE(waitFor([&] {
        return !conversas.isEmpty() && conversas.first().etapa == 0 &&
               conversas.first().etapaTexto == u"PIX não confirmado"_s;
    }));

    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    ASSERT_TRUE(waitFor([&] { return conversas.first().etapaTexto == u"PIX enviado"_s; }));
    ASSERT_EQ(psp->pedidos().size(), 1);
    const QStringList textos = bridge.Textos(ChatDe(kTelefone));
    ASSERT_GE(textos.size(), 2);
    EXPECT_TRUE(textos.at(textos.size() - 2).contains(u"Sua compra está quase finalizando!"_s));
    EXPECT_EQ(textos.last(), psp->pedidos().first().qrCodeText);
}

TEST_F(Servico, IgnoresBatchesUntilTheServiceIsStarted) {
    Iniciar(false);
    Escrever(u"oi"_s);
    EXPECT_TRUE(bridge.Envios().isEmpty());

    host->IniciarServico();
    ASSERT_TRUE(waitFor([this] { return iniciado; }));
    Escrever(u"oi de novo"_s);
    EXPECT_TRUE(bridge.Recebeu(ChatDe(kTelefone), kNovo));
}

TEST_F(Servico, SecondStartKeepsTheOpenConversations) {
    Iniciar();
    Escrever(u"oi"_s);
    Escrever(u"Maria da Silva"_s);
    iniciado = false;
    host->IniciarServico();
    ASSERT_TRUE(waitFor([this] { return iniciado; }));
    Escrever(u"529.982.247-25"_s); // still at the CPF step
    EXPECT_TRUE(bridge.Recebeu(ChatDe(kTelefone), u"Por favor *escolha* uma das opções abaixo"_s))
        << bridge.Textos(ChatDe(kTelefone)).join(u"\n---\n"_s).toStdString();
}

TEST_F(Servico, WarnsAtStartWhenThePixAccountHasNoClientId) {
    ASSERT_TRUE(db.exec(u"UPDATE conta_banco SET pix_client_id = NULL WHERE codigo = 2"_s));
    Iniciar();
    ASSERT_TRUE(waitFor([this] { return !alertas.isEmpty(); }));
    EXPECT_EQ(alertas, QStringList{u"Atenção! Configuração de PIX não realizado. Pagamento não poderá ser "
                                   u"realizado."_s});
}

TEST_F(Servico, ADatabaseErrorOfTheDialogueReachesTheOperatorAndTheNextMessageWorks) {
    Iniciar();
    ASSERT_TRUE(db.exec(u"RENAME TABLE cliente TO cliente_fora"_s));
    Escrever(u"oi"_s);
    ASSERT_TRUE(waitFor([this] { return !avisos.isEmpty(); }));
    EXPECT_TRUE(avisos.first().startsWith(u"Erro na execução do SQL"_s)) << avisos.first().toStdString();
    EXPECT_FALSE(bridge.Recebeu(ChatDe(kTelefone), kNovo));

    ASSERT_TRUE(db.exec(u"RENAME TABLE cliente_fora TO cliente"_s));
    Escrever(u"oi de novo"_s);
    EXPECT_TRUE(bridge.Recebeu(ChatDe(kTelefone), kNovo));
}

// A reply the send queue cannot take is not given up on silently: the operator is told, and the conversation
// stays at the question the customer really got, so the customer's next answer is read as its answer.
TEST_F(Servico, AReplyTheBridgeRefusesLeavesTheStepAsItWasAndTellsTheOperator) {
    Iniciar();
    for (const QString& linha : {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s})
        Escrever(linha);
    ASSERT_TRUE(bridge.Recebeu(ChatDe(kTelefone), u"Por favor *escolha*"_s));
    bridge.setEntrega(RecordingBridge::Entrega::Recusar);
    Escrever(u"1"_s);
    ASSERT_TRUE(waitFor([this] { return !avisos.isEmpty(); }));
    EXPECT_TRUE(avisos.first().startsWith(u"fila de envios cheia"_s)) << avisos.first().toStdString();
    EXPECT_FALSE(bridge.Recebeu(ChatDe(kTelefone), u"Digite o *CODIGO*"_s));

    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    Escrever(u"1"_s); // still the menu's answer: the product list, not a product's quantity
    EXPECT_TRUE(bridge.Recebeu(ChatDe(kTelefone), u"Digite o *CODIGO*"_s))
        << bridge.Textos(ChatDe(kTelefone)).join(u"\n---\n"_s).toStdString();
    EXPECT_FALSE(bridge.Recebeu(ChatDe(kTelefone), u"Agora, digite a quantidade desejada"_s));
}

TEST_F(Servico, WithoutADatabaseTheOperatorIsToldOnceAndNothingCrashes) {
    TParametrosConexao nenhum;
    nenhum.banco = u"nada"_s;
    nenhum.usuario = u"root"_s;
    nenhum.socket = pasta.filePath(u"sem-servidor.sock"_s);
    config.conexao = nenhum;
    Iniciar();
    EXPECT_EQ(bancoAberto, 0);
    {
        const QMutexLocker trava(&mutexDialogos);
        ASSERT_EQ(dialogos.size(), 1);
        EXPECT_TRUE(dialogos.first().startsWith(u"Instale o MYSQL SERVER ou configure corretamente. "_s));
    }
    // The PIX warning (empty account row) and the failed reload, each once; the panel's failures once.
    ASSERT_TRUE(waitFor([this] { return alertas.size() >= 2; }));
    EXPECT_EQ(alertas.first(), TServicoBot::TextoPixNaoConfigurado());
    Escrever(u"oi"_s);
    // Many panel refreshes later the panel's own failure has been reported once.
    waitFor([] { return false; }, 1000);
    const auto painel = std::count_if(avisos.cbegin(), avisos.cend(), [](const QString& a) {
        return a.contains(u"SUM(t.valor * t.qtde)"_s);
    });
    EXPECT_EQ(painel, 1) << avisos.join(u'\n').toStdString();
    EXPECT_TRUE(bridge.Textos(ChatDe(kTelefone)).isEmpty());
}

TEST_F(Servico, WaitingLineIsShownAndTheNextCustomerIsAdmittedWhenASlotEnds) {
    config.simultaneos = 2;
    config.tempoInatividadeMs = 1500;
    Iniciar();
    const QString a = u"5511900000001"_s, b = u"5511900000002"_s, c = u"5511900000003"_s;
    Escrever(u"oi"_s, a, u"Ana"_s);
    Escrever(u"oi"_s, b, u"Bia"_s);
    Escrever(u"oi"_s, c, u"Caio"_s);
    EXPECT_TRUE(bridge.Textos(ChatDe(c)).isEmpty());
    ASSERT_TRUE(waitFor([&] { return conversas.size() == 3; }));
    EXPECT_FALSE(conversas.at(0).emEspera);
    EXPECT_FALSE(conversas.at(1).emEspera);
    EXPECT_TRUE(conversas.at(2).emEspera);
    EXPECT_EQ(conversas.at(2).nome, u"Caio"_s);
    EXPECT_EQ(conversas.at(2).etapaTexto, u"na fila"_s);
    EXPECT_EQ(conversas.at(0).etapaTexto, u"nome completo"_s);

    // Ana and Bia stay silent: their time runs out, each gets the closing notice, and Caio is greeted.
    ASSERT_TRUE(waitFor([&] { return bridge.Recebeu(ChatDe(c), kNovo); }, 15000));
    EXPECT_TRUE(bridge.Recebeu(ChatDe(a), kFimDoTempo));
    ASSERT_TRUE(waitFor([&] { return conversas.size() == 1 && !conversas.first().emEspera; }, 15000));
    EXPECT_EQ(conversas.first().telefone, c);
}

// What the console's quiet-hour reload waits for: the service says it is idle when it starts, busy while a
// conversation is open, and idle again once the last one has closed.
TEST_F(Servico, SaysWhetherAConversationIsOpenEachTimeThatChanges) {
    config.tempoInatividadeMs = 1500;
    Iniciar();
    ASSERT_TRUE(waitFor([&] { return !ociosos.isEmpty(); }));
    EXPECT_EQ(ociosos, (QList<bool>{true}));
    Escrever(u"oi"_s);
    Escrever(u"oi"_s, u"5511900000002"_s, u"Bia"_s);
    ASSERT_TRUE(waitFor([&] { return ociosos.size() >= 2; }));
    EXPECT_EQ(ociosos, (QList<bool>{true, false}));
    ASSERT_TRUE(waitFor([&] { return bridge.Recebeu(ChatDe(kTelefone), kFimDoTempo); }, 15000));
    ASSERT_TRUE(waitFor([&] { return ociosos.size() >= 3; }, 15000));
    EXPECT_EQ(ociosos, (QList<bool>{true, false, true}));
    EXPECT_TRUE(waitFor([&] { return conversas.isEmpty(); })) << "idle with a conversation on the panel";
}

TEST_F(Servico, AChargeThatExpiresAtTheProviderShowsAsCancelled) {
    Iniciar();
    const int pedido = ComprarAteACobranca();
    ASSERT_TRUE(waitFor([&] { return Cobranca(pedido) != nullptr; }));
    ASSERT_TRUE(psp->expirar(Cobranca(pedido)->orderId));
    ASSERT_TRUE(
        waitFor([&] { return Cobranca(pedido) && Cobranca(pedido)->estado == TEstadoPagamento::Cancelada; }));
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = "_s + QString::number(pedido)),
              u"0"_s);
}

TEST_F(Servico, CatalogueUploadKeepsThePictureInItsOwnFormat) {
    Iniciar();
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    struct Caso {
        const char* nome;
        QString arquivo;
        bool ok;
        QByteArray inicio; // the stored file's signature
    };
    ASSERT_TRUE(imagem.save(pasta.filePath(u"folder.png"_s)));
    ASSERT_TRUE(imagem.save(pasta.filePath(u"folder.jpg"_s)));
    ASSERT_TRUE(imagem.save(pasta.filePath(u"folder.bmp"_s)));
    QFile texto(pasta.filePath(u"folder.txt"_s));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é uma imagem");
    texto.close();
    const Caso casos[] = {
        {"png", pasta.filePath(u"folder.png"_s), true, QByteArray("\x89PNG", 4)},
        {"jpeg", pasta.filePath(u"folder.jpg"_s), true, QByteArray("\xFF\xD8", 2)},
        {"bmp", pasta.filePath(u"folder.bmp"_s), true, QByteArray("BM")},
        {"not a picture", pasta.filePath(u"folder.txt"_s), false, {}},
        {"missing file", pasta.filePath(u"nada.png"_s), false, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        folder.clear();
        const QString antes = Valor(u"SELECT COUNT(*) FROM whatsap_catalogo"_s);
        host->CarregarFolder(caso.arquivo);
        ASSERT_TRUE(waitFor([this] { return !folder.isEmpty(); }));
        EXPECT_EQ(folder.first().first, caso.ok);
        EXPECT_EQ(folder.first().second,
                  caso.ok ? u"Folder cadastrado com sucesso!"_s : u"**** Falha ***** Tente outra imagem."_s);
        if (!caso.ok) {
            EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM whatsap_catalogo"_s), antes);
            continue;
        }
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"SELECT catalogo FROM whatsap_catalogo ORDER BY codigo DESC LIMIT 1"_s));
        ASSERT_TRUE(q.next());
        const QByteArray guardado = q.value(0).toByteArray();
        EXPECT_TRUE(guardado.startsWith(caso.inicio));
        EXPECT_EQ(QImage::fromData(guardado).size(), imagem.size());
    }
}

TEST_F(Servico, ClosingEndsTheThreadAndLaterCallsAreHarmless) {
    Iniciar();
    Escrever(u"oi"_s);
    host->Encerrar();
    ASSERT_TRUE(waitFor([this] { return finalizado; }));
    EXPECT_FALSE(host->Rodando());

    // Every call after the close does nothing: no thread comes back, no customer is answered or read, the
    // close is not reported twice.
    const qsizetype enviosAntes = bridge.Envios().size();
    finalizado = false;
    iniciado = false;
    host->Iniciar();
    host->IniciarServico();
    host->setWhatsAppConectado(true);
    host->setNumeroProprio(u"5511900000000"_s);
    host->EntregarLote(Lote(u"5511911112222"_s, u"Joana"_s, u"oi"_s, ++t));
    host->CarregarFolder(pasta.filePath(u"folder.png"_s));
    host->Encerrar();
    waitFor([] { return false; }, 1000); // anything wrongly queued has run by now
    EXPECT_FALSE(host->Rodando()) << "a closed service was started again";
    EXPECT_FALSE(iniciado);
    EXPECT_FALSE(finalizado);
    EXPECT_EQ(bridge.Envios().size(), enviosAntes);
    host.reset();
}

// The program as the club runs it: everything from ERP.INI and the connection file in the program folder.
TEST_F(Servico, StartsFromTheProgramFolderAndWritesTheCnpjBack) {
    TParametrosConexao cfg;
    cfg.banco = db.name();
    cfg.host = u"localhost"_s;
    cfg.usuario = u"root"_s;
    ASSERT_TRUE(TArquivoConexao::Gravar(pasta.filePath(u"BRIVO.CFG"_s), cfg));
    const QString erp = pasta.filePath(u"ERP.INI"_s);
    {
        TIniFile ini(erp);
        ini.WriteString(u"SERVIDOR"_s, u"SERVIDOR LOGADO"_s, u"BRIVO"_s);
        ini.WriteString(u"CHATBOT"_s, u"MYSQL SOCKET"_s, db.socketPath());
        ini.WriteString(u"CHATBOT"_s, u"PIX SANDBOX"_s, psp->endereco().toString());
    }
    TConfigServico daPasta = TConfigServico::DaPasta(pasta.path());
    daPasta.intervaloPainelMs = 100;
    daPasta.pix.intervaloConsultaMs = 100;
    config = daPasta;
    Iniciar();
    ASSERT_EQ(bancoAberto, 1);
    const int pedido = ComprarAteACobranca();
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(psp->pedidos().size(), 1) << "the charge went to the address of ERP.INI";

    host->Encerrar();
    ASSERT_TRUE(waitFor([this] { return finalizado; }));
    host.reset();
    EXPECT_EQ(TIniFile(erp).ReadString(u"ATUALIZADOR"_s, u"CNPJ"_s), u"12.345.678/0001-95"_s);
}
