// The customer side of the simulator: write as a customer, see the bot's replies live, and play the phone
// (scan the QR code, drop the connection, call). Every text is put into the page as text, never as markup.
(function () {
  'use strict';

  var chats = new Map();      // id -> chat as the server reports it
  var current = null;         // { chatId, telefone, nome, grupo }
  var lastSeq = 0;

  function $(id) { return document.getElementById(id); }

  function post(path, body) {
    return fetch(path, { method: 'POST', headers: { 'Content-Type': 'application/json' },
                         body: JSON.stringify(body || {}) })
      .then(function (r) { return r.json(); })
      .then(function (answer) {
        if (answer.ok === false) throw new Error(answer.erro || 'erro');
        return answer;
      });
  }

  function showState(text) {
    $('estado').textContent = text;
    $('estado').title = text;
  }

  function warn(error) { showState('Erro: ' + error.message); }

  // WhatsApp's formatting: *negrito*, _itálico_, ~riscado~ and line breaks.
  function formatted(text) {
    var out = document.createDocumentFragment();
    String(text || '').split('\n').forEach(function (line, index) {
      if (index > 0) out.appendChild(document.createElement('br'));
      var pattern = /([*_~])([^*_~\n]+)\1/g;
      var at = 0;
      var match;
      while ((match = pattern.exec(line)) !== null) {
        if (match.index > at) out.appendChild(document.createTextNode(line.slice(at, match.index)));
        var tag = match[1] === '*' ? 'strong' : match[1] === '_' ? 'em' : 's';
        var element = document.createElement(tag);
        element.textContent = match[2];
        out.appendChild(element);
        at = pattern.lastIndex;
      }
      if (at < line.length) out.appendChild(document.createTextNode(line.slice(at)));
    });
    return out;
  }

  function hour(t) {
    var d = new Date(t * 1000);
    return ('0' + d.getHours()).slice(-2) + ':' + ('0' + d.getMinutes()).slice(-2);
  }

  function bubble(m) {
    var item = document.createElement('div');
    item.className = 'bolha ' + (m.doBot ? 'bot' : 'cliente');
    if (!m.doBot && m.chatId.slice(-5) === '@g.us') {
      var author = document.createElement('div');
      author.className = 'autor';
      author.textContent = m.nomeAutor || m.autor;
      item.appendChild(author);
    }
    if (m.dataUrl && /^data:image\/(png|jpe?g|gif|webp|bmp);base64,/.test(m.dataUrl)) {
      var image = document.createElement('img');
      image.src = m.dataUrl;
      image.alt = m.nomeArquivo || 'imagem';
      item.appendChild(image);
    } else if (m.tipo !== 'chat' && m.tipo !== 'location') {
      var file = document.createElement('div');
      file.className = 'arquivo';
      file.textContent = '[' + m.tipo + '] ' + (m.nomeArquivo || '');
      item.appendChild(file);
    }
    if (m.tipo === 'location') {
      var place = document.createElement('div');
      place.className = 'arquivo';
      place.textContent = '📍 ' + m.lat + ', ' + m.lng;
      item.appendChild(place);
    }
    var text = document.createElement('div');
    text.appendChild(formatted(m.texto));
    item.appendChild(text);
    var time = document.createElement('div');
    time.className = 'hora';
    time.textContent = hour(m.t);
    item.appendChild(time);
    return item;
  }

  function renderChatList() {
    var list = $('conversas');
    list.textContent = '';
    Array.from(chats.values()).sort(function (a, b) { return (b.t || 0) - (a.t || 0); }).forEach(function (chat) {
      var item = document.createElement('li');
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = (chat.nome || chat.id) + (chat.grupo ? ' (grupo)' : '');
      button.addEventListener('click', function () { select(chat); });
      if (current && current.chatId === chat.id) item.className = 'atual';
      item.appendChild(button);
      list.appendChild(item);
    });
  }

  function renderMessages() {
    var list = $('lista-mensagens');
    list.textContent = '';
    var chat = current && chats.get(current.chatId);
    (chat ? chat.mensagens : []).forEach(function (m) { list.appendChild(bubble(m)); });
    // Back to the newest message: offset 0 is the list's end, and the layout keeps it there from now on.
    $('mensagens').scrollTop = 0;
  }

  function select(chat) {
    var memberPhone = current && current.telefone;
    current = { chatId: chat.id, grupo: chat.grupo ? chat.id : '', nome: chat.grupo ? $('nome').value : chat.nome,
                telefone: chat.grupo ? (memberPhone || $('telefone').value) : chat.id.split('@')[0] };
    if (!chat.grupo) {
      $('telefone').value = current.telefone;
      $('nome').value = chat.nome || '';
      $('grupo').value = '';
    } else {
      $('grupo').value = chat.id;
    }
    openCurrent();
  }

  function openCurrent() {
    $('titulo-conversa').textContent = current.grupo
      ? 'Grupo ' + current.grupo + ' — escrevendo como ' + (current.nome || current.telefone)
      : 'Conversa com ' + (current.nome || current.telefone);
    $('texto').disabled = false;
    $('bt-enviar').disabled = false;
    $('texto').focus();
    renderChatList();
    renderMessages();
    renderTyping();
  }

  function addMessage(event) {
    var header = event.chat;
    var chat = chats.get(header.id) || Object.assign({ mensagens: [] }, header);
    chat.nome = header.nome || chat.nome;
    chat.t = header.t;
    if (!chat.mensagens.some(function (m) { return m.id === event.mensagem.id; })) chat.mensagens.push(event.mensagem);
    chats.set(chat.id, chat);
    renderChatList();
    if (current && current.chatId === chat.id) renderMessages();
  }

  function addAction(action) {
    var item = document.createElement('li');
    var values = action.valores || {};
    var summary = Object.keys(values).filter(function (k) { return k !== 'body' && k !== 'caption'; })
      .map(function (k) { return k + '=' + JSON.stringify(values[k]); }).join(' ');
    item.textContent = action.tipo + ' ' + summary;
    var list = $('acoes');
    list.insertBefore(item, list.firstChild);
    while (list.children.length > 200) list.removeChild(list.lastChild);
  }

  // "digitando…" under the chat's title while the bot's chat state says so, as the customer's phone shows
  // it: until the paused state, the bot's next message, or 25 s without news (the phone lets it expire).
  var typing = new Map(); // chatId -> expiry timer
  var TYPING_EXPIRES_MS = 25000;

  function typingLine() {
    var line = $('digitando');
    if (!line) {
      line = document.createElement('div');
      line.id = 'digitando';
      line.className = 'digitando';
      line.setAttribute('aria-live', 'polite');
      line.textContent = 'digitando…';
      $('titulo-conversa').insertAdjacentElement('afterend', line);
    }
    return line;
  }

  function renderTyping() {
    typingLine().hidden = !(current && typing.has(current.chatId));
  }

  function setTyping(chatId, on) {
    clearTimeout(typing.get(chatId));
    typing.delete(chatId);
    if (on) typing.set(chatId, setTimeout(function () { setTyping(chatId, false); }, TYPING_EXPIRES_MS));
    renderTyping();
  }

  function refreshState() {
    fetch('/api/controle/estado').then(function (r) { return r.json(); }).then(function (s) {
      showState('Conta ' + s.eu + ' (' + s.nome + ') · aparelhos conectados: ' + s.sessoes +
        ' · conexão: ' + s.socket);
    }).catch(warn);
  }

  function handle(event) {
    if (event.tipo === 'mensagem') {
      if (event.mensagem.doBot) setTyping(event.chat.id, false);
      addMessage(event);
    } else if (event.tipo === 'acao') {
      addAction(event.acao);
      var values = event.acao.valores || {};
      if (event.acao.tipo === 'chatState') setTyping(values.chatId, values.state === 'composing');
    }
    if (['login', 'logout', 'socket', 'acao'].indexOf(event.tipo) >= 0) refreshState();
  }

  function listen() {
    fetch('/api/eventos?desde=' + lastSeq).then(function (r) { return r.json(); }).then(function (answer) {
      if (answer.recarregar) return load();
      (answer.eventos || []).forEach(function (event) {
        lastSeq = Math.max(lastSeq, event.seq);
        handle(event);
      });
      lastSeq = Math.max(lastSeq, answer.seq || 0);
      listen();
    }).catch(function () { setTimeout(listen, 1000); });
  }

  function load() {
    return fetch('/api/chats').then(function (r) { return r.json(); }).then(function (answer) {
      chats = new Map();
      answer.chats.forEach(function (chat) { chats.set(chat.id, chat); });
      lastSeq = answer.seq;
      renderChatList();
      renderMessages();
      refreshState();
      listen();
    }).catch(function (error) { warn(error); setTimeout(load, 2000); });
  }

  $('form-cliente').addEventListener('submit', function (event) {
    event.preventDefault();
    var phone = $('telefone').value.replace(/\D/g, '');
    if (phone.length < 10) { warn(new Error('informe o telefone com DDI e DDD')); return; }
    var group = $('grupo').value.trim();
    if (group && group.indexOf('@') < 0) group += '@g.us';
    current = { chatId: group || phone + '@c.us', telefone: phone, nome: $('nome').value.trim(), grupo: group };
    openCurrent();
  });

  function send() {
    var text = $('texto').value;
    if (!current || !text.trim()) return;
    post('/api/cliente/mensagem', { telefone: current.telefone, nome: current.nome, texto: text, grupo: current.grupo })
      .then(function () { $('texto').value = ''; }).catch(warn);
  }

  $('form-mensagem').addEventListener('submit', function (event) { event.preventDefault(); send(); });
  $('texto').addEventListener('keydown', function (event) {
    if (event.key === 'Enter' && !event.shiftKey) { event.preventDefault(); send(); }
  });

  // What a control button did, beside the buttons, until the next one is pressed.
  function confirm(text) {
    var now = new Date();
    $('retorno').textContent = ('0' + now.getHours()).slice(-2) + ':' + ('0' + now.getMinutes()).slice(-2) + ':' +
      ('0' + now.getSeconds()).slice(-2) + ' ' + text;
    $('retorno').className = 'novo';
    setTimeout(function () { $('retorno').className = ''; }, 1500);
  }

  $('bt-escanear').addEventListener('click', function () {
    post('/api/controle/escanear').then(function () {
      confirm('QR Code lido: o WhatsApp do bot conecta em instantes (o programa mostra ONLINE).');
      refreshState();
    }).catch(warn);
  });
  $('bt-girar').addEventListener('click', function () { post('/api/controle/girarqr').catch(warn); });
  $('bt-derrubar').addEventListener('click', function () { post('/api/controle/derrubar', { estado: 'CONFLICT' }).catch(warn); });
  $('bt-restaurar').addEventListener('click', function () { post('/api/controle/restaurar').catch(warn); });
  $('bt-sair').addEventListener('click', function () { post('/api/controle/sair').catch(warn); });
  $('bt-chamada').addEventListener('click', function () {
    var phone = (current && current.telefone) || $('telefone').value.replace(/\D/g, '');
    post('/api/controle/chamada', { de: phone }).catch(warn);
  });

  load();
})();
