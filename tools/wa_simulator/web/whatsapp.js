// The simulated WhatsApp web client. It behaves, as seen from a script inside the page, like the public web
// client: Meta's module system (window.require, window.__d, require('__debug').modulesMap) with modules named
// WAWeb..., Backbone-like models and collections with events, the QR login on a canvas and the title changes
// while loading. What the account does goes to the simulator's server, which records it.
(function () {
  'use strict';

  // real client: the session lives in IndexedDB, not in localStorage, so clearing localStorage logs nothing
  // out (W:src/Client.js logout, notes P9)
  function sessionStore(mode, operation) {
    return new Promise(function (resolve) {
      var open;
      try {
        open = indexedDB.open('WASimSessao', 1);
      } catch (e) {
        resolve(null);
        return;
      }
      open.onupgradeneeded = function () { open.result.createObjectStore('sessao'); };
      open.onerror = function () { resolve(null); };
      open.onsuccess = function () {
        var db = open.result;
        var transaction = db.transaction('sessao', mode);
        var request = operation(transaction.objectStore('sessao'));
        transaction.oncomplete = function () {
          db.close();
          resolve(request.result || null);
        };
        transaction.onerror = transaction.onabort = function () {
          db.close();
          resolve(null);
        };
      };
    });
  }

  function readSession() {
    return sessionStore('readonly', function (store) { return store.get('token'); });
  }

  function writeSession(token) {
    return sessionStore('readwrite', function (store) {
      return token ? store.put(token, 'token') : store.delete('token');
    });
  }

  // ---------------------------------------------------------------------------------------------------------
  // Module system: factories are registered up front and run on first require.

  var modulesMap = Object.create(null);

  function __d(name, dependencies, factory) {
    if (typeof name !== 'string' || typeof factory !== 'function') return;
    if (modulesMap[name]) return; // first definition wins, as in the real loader
    modulesMap[name] = {
      id: name,
      dependencies: Array.isArray(dependencies) ? dependencies.slice() : [],
      factory: factory,
      exports: undefined,
      isInitialized: false,
      hasError: false
    };
  }

  function require(name) {
    var record = modulesMap[name];
    if (!record) throw new Error('Requiring unknown module "' + name + '"');
    if (!record.isInitialized) {
      var module = { exports: {} };
      record.isInitialized = true;
      try {
        record.factory(window, require, module, module.exports);
      } catch (e) {
        record.hasError = true;
        throw e;
      }
      record.exports = module.exports;
    }
    return record.exports;
  }

  __d('__debug', [], function (global, req, module) {
    module.exports = { modulesMap: modulesMap };
  });

  // real client: the map holds thousands of factories registered up front and run lazily; running one the
  // client never asked for has side effects and logs errors (D, notes P7). These fail loudly when run.
  function unrequestedFactory(name) {
    return function () {
      unrequestedRuns++;
      console.error('[sim] a module the client never loaded was run: ' + name);
      if (unrequestedRuns <= 3 && session) api('moduleRun', { name: name }).catch(function () {});
      throw new Error('WAWebLogger: unexpected early initialisation of ' + name);
    };
  }
  for (var lazy = 0; lazy < 3000; lazy++) {
    var lazyName = 'WAWebLazyFeature' + ('000' + lazy).slice(-4);
    __d(lazyName, [], unrequestedFactory(lazyName));
  }
  window.__d = __d;
  window.require = require;

  // ---------------------------------------------------------------------------------------------------------
  // Events, models and collections.

  function Emitter() {}
  Emitter.prototype.on = function (names, fn, context) {
    if (typeof fn !== 'function') return this;
    var self = this;
    this._events = this._events || {};
    String(names).split(/\s+/).forEach(function (name) {
      if (!name) return;
      (self._events[name] = self._events[name] || []).push({ fn: fn, context: context });
    });
    return this;
  };
  Emitter.prototype.off = function (names, fn) {
    if (!this._events) return this;
    var self = this;
    var list = names ? String(names).split(/\s+/) : Object.keys(this._events);
    list.forEach(function (name) {
      if (!self._events[name]) return;
      self._events[name] = fn ? self._events[name].filter(function (h) { return h.fn !== fn; }) : [];
    });
    return this;
  };
  Emitter.prototype.once = function (name, fn, context) {
    var self = this;
    function wrapper() {
      self.off(name, wrapper);
      fn.apply(context || self, arguments);
    }
    return this.on(name, wrapper, context);
  };
  Emitter.prototype.trigger = function (name) {
    var args = Array.prototype.slice.call(arguments, 1);
    var handlers = (this._events && this._events[name]) ? this._events[name].slice() : [];
    handlers.forEach(function (h) {
      try {
        h.fn.apply(h.context || this, args);
      } catch (e) {
        console.error('listener of ' + name + ' failed', e);
      }
    }, this);
    return this;
  };

  function Model(attributes) {
    this._attributeNames = [];
    this._collections = [];
    this.set(attributes || {}, { silent: true });
  }
  Model.prototype = Object.create(Emitter.prototype);
  Model.prototype.constructor = Model;
  Model.prototype.set = function (attributes, options) {
    var changed = [];
    Object.keys(attributes).forEach(function (key) {
      if (this._attributeNames.indexOf(key) < 0) this._attributeNames.push(key);
      if (this[key] !== attributes[key]) {
        this[key] = attributes[key];
        changed.push(key);
      }
    }, this);
    if (options && options.silent) return this;
    changed.forEach(function (key) {
      this.trigger('change:' + key, this, this[key]);
    }, this);
    if (changed.length) this.trigger('change', this);
    return this;
  };
  // Model events also reach the collections holding the model, as in Backbone.
  Model.prototype.trigger = function (name) {
    Emitter.prototype.trigger.apply(this, arguments);
    var args = arguments;
    this._collections.slice().forEach(function (collection) {
      Emitter.prototype.trigger.apply(collection, args);
    });
    return this;
  };
  Model.prototype.serialize = function () {
    var out = {};
    this._attributeNames.forEach(function (key) {
      var value = this[key];
      if (value && typeof value === 'object' && typeof value.serialize === 'function') value = value.serialize();
      else if (value instanceof Wid || value instanceof MsgKey) value = value._serialized;
      out[key] = value;
    }, this);
    return out;
  };

  function keyOf(id) {
    if (id == null) return '';
    if (typeof id === 'string') return id;
    return id._serialized || String(id);
  }

  function Collection() {
    this._models = [];
    this._byId = new Map();
  }
  Collection.prototype = Object.create(Emitter.prototype);
  Collection.prototype.constructor = Collection;
  Object.defineProperty(Collection.prototype, 'length', { get: function () { return this._models.length; } });
  Object.defineProperty(Collection.prototype, 'models', { get: function () { return this._models; } });
  Collection.prototype.get = function (id) {
    return this._byId.get(keyOf(id));
  };
  Collection.prototype.add = function (model, options) {
    var key = keyOf(model.id);
    if (this._byId.has(key)) return this._byId.get(key);
    this._byId.set(key, model);
    this._models.push(model);
    if (this._models.length > 1 && this.comparator) this._models.sort(this.comparator);
    model._collections.push(this);
    if (!(options && options.silent)) Emitter.prototype.trigger.call(this, 'add', model, this, options || {});
    return model;
  };
  Collection.prototype.remove = function (model) {
    var key = keyOf(model && model.id !== undefined ? model.id : model);
    var found = this._byId.get(key);
    if (!found) return undefined;
    this._byId.delete(key);
    this._models.splice(this._models.indexOf(found), 1);
    found._collections.splice(found._collections.indexOf(this), 1);
    Emitter.prototype.trigger.call(this, 'remove', found, this);
    return found;
  };
  Collection.prototype.reset = function () {
    this._models.slice().forEach(function (m) { this.remove(m); }, this);
  };
  Collection.prototype.getModelsArray = function () {
    return this._models.slice();
  };
  Collection.prototype.toArray = Collection.prototype.getModelsArray;
  Collection.prototype.forEach = function (fn, context) {
    this._models.slice().forEach(fn, context);
  };
  Collection.prototype.filter = function (fn, context) {
    return this._models.filter(fn, context);
  };
  Collection.prototype.find = function (fn) {
    return this._models.find(fn);
  };

  // ---------------------------------------------------------------------------------------------------------
  // Identifiers.

  function Wid(serialized) {
    var parts = serialized.split('@');
    this.user = parts[0];
    this.server = parts[1];
    this._serialized = serialized;
  }
  Wid.prototype.isGroup = function () { return this.server === 'g.us'; };
  Wid.prototype.isUser = function () { return this.server === 'c.us' || this.server === 'lid'; };
  Wid.prototype.isLid = function () { return this.server === 'lid'; };
  Wid.prototype.isBroadcast = function () { return this.server === 'broadcast'; };
  Wid.prototype.isStatus = function () { return this._serialized === 'status@broadcast'; };
  Wid.prototype.isNewsletter = function () { return this.server === 'newsletter'; };
  Wid.prototype.toString = function () { return this._serialized; };
  Wid.prototype.toJSON = function () { return this._serialized; };
  Wid.prototype.equals = function (other) { return !!other && keyOf(other) === this._serialized; };

  function createWid(value) {
    var text = keyOf(value).trim().replace(/@s\.whatsapp\.net$/, '@c.us');
    // status posts, broadcast lists and channels have ids of their own servers (notes P13)
    if (!/^[0-9]{5,25}(-[0-9]{5,15})?@(c\.us|g\.us|lid)$/.test(text) && text !== 'status@broadcast' &&
        !/^[0-9]{5,25}@(broadcast|newsletter)$/.test(text)) {
      throw new Error('createWid: invalid wid ' + text);
    }
    return new Wid(text);
  }

  // real client: MsgKey accepts one form only, {from, to, id, participant?, selfDir} or {fromMe, remote, id,
  // participant?}; both at once throw (module WAWebMsgKey, notes P1)
  function MsgKey(fields) {
    var outward = fields.from !== undefined || fields.to !== undefined || fields.selfDir !== undefined;
    var inward = fields.fromMe !== undefined || fields.remote !== undefined;
    if (outward && inward) throw new Error('MsgKey error: unclear which constructor to use');
    if (!outward && !inward) throw new Error('MsgKey error: missing fields');
    if (outward) {
      this.fromMe = fields.selfDir === 'out';
      this.remote = this.fromMe ? fields.to : fields.from;
      this.from = fields.from instanceof Wid ? fields.from : createWid(fields.from);
    } else {
      this.fromMe = !!fields.fromMe;
      this.remote = fields.remote;
    }
    if (!(this.remote instanceof Wid)) this.remote = createWid(this.remote);
    this.id = String(fields.id);
    this.participant = fields.participant ? createWid(fields.participant) : undefined;
    this._serialized = this.fromMe + '_' + this.remote._serialized + '_' + this.id +
      (this.participant ? '_' + this.participant._serialized : '');
  }
  MsgKey.newId = function () {
    var bytes = new Uint8Array(10);
    crypto.getRandomValues(bytes);
    return '3EB0' + Array.from(bytes, function (b) { return ('0' + b.toString(16)).slice(-2); }).join('').toUpperCase();
  };
  MsgKey.prototype.toString = function () { return this._serialized; };
  MsgKey.prototype.toJSON = function () { return this._serialized; };

  // ---------------------------------------------------------------------------------------------------------
  // The client's stores.

  var Chat = new Collection();
  var Msg = new Collection();
  // real client: the collection holds loaded messages only; getMessagesById answers from the client's own
  // store, loaded or not, as {messages} (notes §5, P8)
  Msg.getMessagesById = function (ids) {
    return wait(20).then(function () {
      var messages = [];
      (Array.isArray(ids) ? ids : []).forEach(function (id) {
        var key = keyOf(id);
        var found = Msg.get(key);
        Chat.forEach(function (chat) {
          (chat._earlier || []).forEach(function (m) {
            if (!found && m.id === key) found = msgFromServer(m, false);
          });
        });
        if (found) messages.push(found);
      });
      return { messages: messages };
    });
  };
  var Contact = new Collection();
  var GroupMetadata = new Collection();
  var Call = new Collection();
  Chat.comparator = function (a, b) { return (b.t || 0) - (a.t || 0); };

  var Socket = new Model({ state: 'OPENING', hasSynced: false });
  Socket.takeover = function () { return api('takeover').catch(function () {}); };
  Socket.reconnect = function () { return Promise.resolve(); };
  Socket.logout = function () {
    return api('logout').catch(function () {}).then(function () {
      Cmd.trigger('logout');
      sair();
    });
  };
  var Conn = new Model({ ref: '', refTTL: 20000, pushname: '', platform: 'android', battery: undefined,
                         plugged: false, wid: undefined });
  Conn.canSetMyPushname = function () { return true; };
  var Stream = new Model({ mode: 'OFFLINE', info: 'OPENING', available: false });
  // real client: the account's presence goes to the server; the typing state shows only while it is
  // available (Baileys#866, notes P14)
  function presence(available) {
    Stream.set({ available: available });
    if (session && logged) api('presence', { available: available }).catch(function () {});
  }
  Stream.markAvailable = function () { presence(true); };
  Stream.markUnavailable = function () { presence(false); };
  var Cmd = new Model({});
  Cmd.refreshQR = function () { return api('refreshQr', {}, true); };

  function ChatModel(attributes) {
    Model.call(this, attributes);
    this.msgs = new Collection();
    this.msgs.comparator = function (a, b) { return (a.t || 0) - (b.t || 0); };
  }
  ChatModel.prototype = Object.create(Model.prototype);
  ChatModel.prototype.constructor = ChatModel;
  Object.defineProperty(ChatModel.prototype, 'hasUnread', { get: function () { return this.unreadCount !== 0; } });
  // The real client's chats no longer carry isGroup; the id and the group metadata tell.

  function MsgModel(attributes) { Model.call(this, attributes); }
  MsgModel.prototype = Object.create(Model.prototype);
  MsgModel.prototype.constructor = MsgModel;
  Object.defineProperty(MsgModel.prototype, 'isMedia', {
    get: function () { return ['image', 'video', 'audio', 'ptt', 'document', 'sticker'].indexOf(this.type) >= 0; }
  });

  function ContactModel(attributes) { Model.call(this, attributes); }
  ContactModel.prototype = Object.create(Model.prototype);
  ContactModel.prototype.constructor = ContactModel;

  // ---------------------------------------------------------------------------------------------------------
  // The server.

  var session = null;
  var me = null;
  var meLid = null;
  // The client's phone <-> LID mapping (WAWebApiContact); a LID whose phone the client cannot tell maps to null.
  var phoneByLid = new Map();
  var lidByPhone = new Map();
  var loadedAfterRestart = 0;
  var unrequestedRuns = 0;
  var logged = false;
  var lastSeq = 0;
  var queriedWids = new Set();
  var lateModulesRegistered = false;
  // Which load of the page this is, as the server numbered it: a deaf page is deaf until it loads again.
  var instance = 0;

  function api(type, values, withoutSession) {
    var body = Object.assign({}, values || {}, { tipo: type, pagina: instance });
    if (!withoutSession) body.sessao = session;
    return fetch('/api/pagina/acao', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(body)
    }).then(function (response) {
      return response.json().then(function (answer) {
        if (!response.ok || answer.ok === false) {
          var error = new Error(answer.erro || ('HTTP ' + response.status));
          error.status = response.status;
          throw error;
        }
        return answer;
      });
    });
  }

  function wait(ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
  }

  function contactFor(id, pushname) {
    var wid = createWid(id);
    var contact = Contact.get(wid);
    if (!contact) {
      contact = Contact.add(new ContactModel({
        id: wid, name: undefined, pushname: pushname || undefined, shortName: undefined,
        isMe: me ? wid._serialized === me._serialized : false, isUser: wid.isUser(), isGroup: wid.isGroup(),
        isWAContact: true, isMyContact: false, isBusiness: false, type: 'in', verifiedName: undefined,
        phoneNumber: wid.isLid() && phoneByLid.get(wid._serialized) ? createWid(phoneByLid.get(wid._serialized))
          : undefined
      }));
    } else if (pushname && contact.pushname !== pushname) {
      contact.set({ pushname: pushname });
    }
    return contact;
  }

  function groupMetadataFor(id, header) {
    var wid = createWid(id);
    var meta = GroupMetadata.get(wid);
    if (!meta) {
      meta = GroupMetadata.add(new Model({ id: wid, subject: header.nome, owner: me, creation: header.t || 0,
                                           desc: '', restrict: false, announce: false,
                                           isLidAddressingMode: !!header.enderecoLid }));
      meta.participants = new Collection();
    }
    var seen = new Set();
    (header.participantes || []).forEach(function (p) {
      var pid = createWid(p.id);
      seen.add(pid._serialized);
      var existing = meta.participants.get(pid);
      if (existing) existing.set({ isAdmin: !!p.admin, isSuperAdmin: !!p.superAdmin });
      else meta.participants.add(new Model({ id: pid, isAdmin: !!p.admin, isSuperAdmin: !!p.superAdmin }));
    });
    meta.participants.getModelsArray().forEach(function (p) {
      if (!seen.has(p.id._serialized)) meta.participants.remove(p);
    });
    return meta;
  }

  function chatFor(header) {
    var wid = createWid(header.id);
    var chat = Chat.get(wid);
    if (!chat) {
      chat = new ChatModel({
        id: wid, name: header.nome || undefined, formattedTitle: header.nome || wid.user, t: header.t || 0,
        unreadCount: header.naoLidas || 0, archive: false, pin: 0, isReadOnly: !!header.somenteLeitura,
        muteExpiration: 0, notSpam: true, pendingMsgs: false
      });
      chat.contact = wid.isGroup() ? undefined : contactFor(wid._serialized);
      if (wid.isGroup()) chat.groupMetadata = groupMetadataFor(wid._serialized, header);
      Chat.add(chat);
    } else if (wid.isGroup()) {
      groupMetadataFor(wid._serialized, header).set({ isLidAddressingMode: !!header.enderecoLid });
      chat.set({ isReadOnly: !!header.somenteLeitura });
    }
    return chat;
  }

  function msgFromServer(m, isNew) {
    var chatWid = createWid(m.chatId);
    var author = createWid(m.autor);
    // real client: a status post's key names its poster as participant, and the message event fires for it
    // with isStatusV3 set and id.remote status@broadcast (W:src/structures/Message.js isStatus, notes P13)
    var byParticipant = (chatWid.isGroup() || chatWid.server === 'broadcast') && !m.doBot;
    var key = new MsgKey({ fromMe: !!m.doBot, remote: chatWid, id: m.chave || m.id.split('_')[2],
                           participant: byParticipant ? author : undefined });
    var attributes = {
      id: key, type: m.tipo, body: m.tipo === 'chat' ? m.texto : '', caption: m.tipo === 'chat' ? undefined : m.texto,
      t: m.t, from: m.doBot ? me : (chatWid.isUser() ? author : chatWid),
      to: m.doBot ? chatWid : me, author: chatWid.isUser() ? undefined : author,
      notifyName: m.doBot ? '' : (m.nomeAutor || ''), self: m.doBot ? 'out' : 'in', ack: m.doBot ? 2 : 0,
      isNewMsg: !!isNew, local: false, star: false, isForwarded: false,
      isNotification: ['e2e_notification', 'notification', 'notification_template', 'gp2'].indexOf(m.tipo) >= 0,
      isStatusV3: chatWid.isStatus(), broadcast: chatWid.server === 'broadcast'
    };
    if (m.tipo === 'location') {
      attributes.lat = m.lat;
      attributes.lng = m.lng;
      attributes.loc = m.texto;
      attributes.caption = undefined;
    }
    if (m.mimetype) attributes.mimetype = m.mimetype;
    if (m.nomeArquivo) attributes.filename = m.nomeArquivo;
    return new MsgModel(attributes);
  }

  function addMessage(chat, msg) {
    if (Msg.get(msg.id)) return Msg.get(msg.id);
    chat.msgs.add(msg);
    Msg.add(msg);
    if ((msg.t || 0) >= (chat.t || 0)) chat.set({ t: msg.t });
    return msg;
  }

  // ---------------------------------------------------------------------------------------------------------
  // What the page shows.

  function view(name) {
    ['tela-login', 'tela-carregando', 'tela-principal'].forEach(function (id) {
      var section = document.getElementById(id);
      if (section) section.hidden = id !== name;
    });
  }

  function unreadChats() {
    var n = 0;
    Chat.models.forEach(function (c) { if (c.unreadCount > 0) n++; });
    return n;
  }

  // The real client's chat list is virtualised: it draws only the rows in view, the most recent chats first,
  // so a change costs the same with ten chats or ten thousand. Drawing (and laying out) every chat on every
  // message would make each message dearer as chats accumulate, which the real client does not.
  var ROWS_IN_VIEW = 30;

  // The chats of the rows in view, newest first; of chats with the same time stamp (in seconds) the one the
  // client took later goes first.
  function chatsInView() {
    var rows = [];
    Chat.models.forEach(function (chat) {
      var t = chat.t || 0;
      if (rows.length === ROWS_IN_VIEW && t < (rows[rows.length - 1].t || 0)) return;
      var at = rows.length;
      while (at > 0 && (rows[at - 1].t || 0) <= t) at--;
      rows.splice(at, 0, chat);
      if (rows.length > ROWS_IN_VIEW) rows.pop();
    });
    return rows;
  }

  function updateTitle() {
    if (!logged) return;
    var n = unreadChats();
    document.title = n > 0 ? '(' + n + ') WhatsApp' : 'WhatsApp';
    renderChats();
  }

  function renderChats() {
    var list = document.getElementById('lista-conversas');
    if (!list || !logged) return;
    list.textContent = '';
    chatsInView().forEach(function (chat) {
      var item = document.createElement('li');
      var name = document.createElement('span');
      name.className = 'nome';
      name.textContent = chat.formattedTitle || chat.id.user;
      item.appendChild(name);
      var last = chat.msgs.models[chat.msgs.length - 1];
      var preview = document.createElement('span');
      preview.className = 'previa';
      preview.textContent = last ? (last.body || last.caption || '[' + last.type + ']') : '';
      item.appendChild(preview);
      if (chat.unreadCount > 0) {
        var badge = document.createElement('span');
        badge.className = 'nao-lidas';
        badge.textContent = String(chat.unreadCount);
        item.appendChild(badge);
      }
      list.appendChild(item);
    });
    var account = document.getElementById('nome-conta');
    if (account) account.textContent = (Conn.pushname || '') + ' · ' + (me ? me.user : '');
    var connection = document.getElementById('estado-conexao');
    if (connection) connection.textContent = Socket.state === 'CONNECTED' ? '' : 'Sem conexão com o celular (' + Socket.state + ')';
  }

  var qrImageVersion = 0;

  function showQr(ref) {
    Conn.set({ ref: ref });
    Socket.set({ state: 'UNPAIRED' });
    Stream.set({ mode: 'QR', info: 'PAIRING' });
    view('tela-login');
    var area = document.getElementById('qr-area');
    if (!area) return;
    area.setAttribute('data-ref', ref);
    var version = ++qrImageVersion;
    var image = new Image();
    image.onload = function () {
      if (version !== qrImageVersion || logged) return;
      // The canvas joins the page only once it holds a code, and then keeps it until the next one is drawn.
      var canvas = area.querySelector('canvas');
      if (!canvas) {
        canvas = document.createElement('canvas');
        canvas.setAttribute('aria-label', 'Scan me!');
        canvas.setAttribute('role', 'img');
        area.appendChild(canvas);
      }
      canvas.width = image.naturalWidth;
      canvas.height = image.naturalHeight;
      var context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      drawLogo(context, canvas.width);
    };
    image.src = '/qr.png?ref=' + encodeURIComponent(ref);
  }

  // The little round logo in the middle of the code, as on the real page; the code carries the highest
  // error correction, so it still reads.
  function drawLogo(context, side) {
    var c = side / 2;
    context.beginPath();
    context.arc(c, c, side * 0.085, 0, Math.PI * 2);
    context.fillStyle = '#ffffff';
    context.fill();
    context.beginPath();
    context.arc(c, c, side * 0.065, 0, Math.PI * 2);
    context.fillStyle = '#25d366';
    context.fill();
    context.beginPath();
    context.arc(c, c, side * 0.04, 0, Math.PI * 2);
    context.lineWidth = side * 0.01;
    context.strokeStyle = '#ffffff';
    context.stroke();
  }

  function removeQr() {
    qrImageVersion++;
    var area = document.getElementById('qr-area');
    if (area) area.textContent = '';
  }

  // ---------------------------------------------------------------------------------------------------------
  // Login, sync and logout.

  function learnLid(lid, phone) {
    if (!lid) return;
    phoneByLid.set(lid, phone || null);
    if (phone) lidByPhone.set(phone, lid);
  }

  function loadState(estado, restored) {
    me = createWid(estado.eu.id);
    meLid = estado.eu.lid ? createWid(estado.eu.lid) : null;
    (estado.lids || []).forEach(function (l) { learnLid(l.lid, l.telefone); });
    Conn.set({ pushname: estado.eu.pushname, platform: estado.eu.plataforma, battery: estado.eu.bateria,
               plugged: !!estado.eu.carregando, wid: me });
    contactFor(me._serialized, estado.eu.pushname).set({ isMe: true });
    (estado.contatos || []).forEach(function (c) { contactFor(c.id, c.pushname); });
    (estado.chats || []).forEach(function (header) {
      var chat = chatFor(header);
      var list = header.mensagens || [];
      // real client: after a restart chat.msgs holds only the last messages; earlier ones come with
      // WAWebChatLoadMessages.loadEarlierMsgs (W:src/structures/Chat.js:203-245, notes P8)
      var keep = restored && estado.carregadasAposReinicio > 0 ? estado.carregadasAposReinicio : list.length;
      chat._earlier = list.slice(0, Math.max(0, list.length - keep));
      list.slice(list.length - Math.min(keep, list.length)).forEach(function (m) {
        addMessage(chat, msgFromServer(m, false));
      });
      chat.set({ unreadCount: header.naoLidas || 0 });
    });
  }

  function enter(estado, restored) {
    logged = true;
    removeQr();
    view('tela-carregando');
    Stream.set({ mode: 'SYNCING' });
    connectionState('PAIRING', 'SYNCING');
    document.title = 'Conectando… | WhatsApp';
    return wait(300).then(function () {
      connectionState('OPENING', 'SYNCING');
      document.title = 'Sincronizando… | WhatsApp';
      loadState(estado, !!restored);
      return wait(300);
    }).then(function () {
      document.title = 'Carregando conversas… | WhatsApp';
      return wait(300);
    }).then(function () {
      Stream.set({ mode: 'MAIN' });
      connectionState(estado.socket || 'CONNECTED', 'NORMAL');
      Socket.set({ hasSynced: true });
      view('tela-principal');
      updateTitle();
      setTimeout(registerLateModules, Math.max(0, estado.atrasoModulosMs || 0));
    });
  }

  function fetchState() {
    var query = session ? '?sessao=' + encodeURIComponent(session) : '';
    return fetch('/api/pagina/estado' + query).then(function (r) { return r.json(); });
  }

  function start() {
    readSession().then(function (token) {
      session = token;
      return fetchState();
    }).then(function (estado) {
      lastSeq = estado.seq;
      instance = estado.instancia;
      listen();
      if (session && estado.logado) return enter(estado, true);
      if (session) writeSession(null);
      session = null;
      showQr(estado.qr.ref);
    }).catch(function () {
      setTimeout(start, 1000);
    });
  }

  function login(token, ref) {
    if (logged || Conn.ref !== ref) return;
    session = token;
    writeSession(token).then(fetchState).then(enter);
  }

  function sair() {
    Socket.set({ state: 'UNPAIRED' });
    writeSession(null).then(function () {
      setTimeout(function () { location.reload(); }, 500);
    });
  }

  // ---------------------------------------------------------------------------------------------------------
  // Events from the server.

  function onMessage(event) {
    var m = event.mensagem;
    if (event.lid) learnLid(event.lid.lid, event.lid.telefone);
    var chat = chatFor(event.chat);
    if (!m.doBot) contactFor(m.autor, m.nomeAutor);
    var known = chat.msgs.find(function (x) { return x.id.id === m.chave && x.id.fromMe === !!m.doBot; });
    if (known) return; // this page sent it, or already has it
    var msg = msgFromServer(m, true);
    var encryptedFor = event.cifradaMs || 0;
    var real = { type: msg.type, body: msg.body, caption: msg.caption };
    if (encryptedFor > 0 && !m.doBot) msg.set({ type: 'ciphertext', body: '', caption: undefined }, { silent: true });
    addMessage(chat, msg);
    if (!m.doBot) chat.set({ unreadCount: event.chat.naoLidas }); // the server counts
    if (encryptedFor > 0 && !m.doBot) setTimeout(function () { msg.set(real); }, encryptedFor);
    updateTitle();
  }

  // real client: on the native VoIP stack an incoming call only becomes the collection's activeCall
  // (change:activeCall); it is never added (J#3557, notes P11)
  function onCall(call) {
    var model = new Model({ id: call.id, peerJid: createWid(call.de), offerTime: call.t, isVideo: !!call.video,
                            isGroup: false, outgoing: false, canHandleLocally: true, webClientShouldHandle: true });
    Call.activeCall = model;
    Emitter.prototype.trigger.call(Call, 'change:activeCall', Call, model);
  }

  // real client: a revoke changes the message model's type to revoked (change:type) and keeps it in the chat
  // (W:src/Client.js, notes P15)
  function onRevoke(event) {
    var chat = Chat.get(event.chatId);
    var msg = chat && chat.msgs.find(function (x) { return x.id.id === event.chave && !x.id.fromMe; });
    if (msg) msg.set({ type: 'revoked', body: '', caption: undefined });
    updateTitle();
  }

  function handleEvent(event) {
    switch (event.tipo) {
      case 'login': return login(event.sessao, event.ref);
      case 'qr': if (!logged) showQr(event.ref); return;
      case 'logout': if (logged) sair(); return;
      case 'socket': if (logged) { Socket.set({ state: event.estado }); renderChats(); } return;
      case 'mensagem': if (logged) onMessage(event); return;
      case 'revogada': if (logged) onRevoke(event); return;
      case 'chamada': if (logged) onCall(event.chamada); return;
      default: return;
    }
  }

  // real client: with its server out of reach the socket leaves CONNECTED for TIMEOUT (peers see TIMEOUT on a
  // connection that drops) and the stream shows it connecting again; both return once the server answers
  // (notes §1). A state the server set itself (a conflict, a phone away) comes back as it was.
  var unreachable = null;

  function serverUnreachable() {
    if (unreachable || !logged) return;
    unreachable = { socket: Socket.state, info: Stream.info };
    Stream.set({ info: 'CONNECTING' });
    Socket.set({ state: 'TIMEOUT' });
    renderChats();
  }

  // The socket's and the stream's state as the server leads them. While the server is out of reach they
  // wait for its return: a sync that goes on meanwhile does not make the page look connected.
  function connectionState(socket, info) {
    if (unreachable) {
      unreachable = { socket: socket, info: info };
      return;
    }
    Stream.set({ info: info });
    Socket.set({ state: socket });
  }

  function serverReached() {
    if (!unreachable) return;
    var before = unreachable;
    unreachable = null;
    Stream.set({ info: before.info });
    if (Socket.state === 'TIMEOUT') Socket.set({ state: before.socket });
    renderChats();
  }

  // The server holds a poll for 25 s at most; a poll unanswered well past that is a connection gone silent
  // (a cable pulled, a server frozen), which the real client finds by its keep-alive and drops.
  var POLL_DEADLINE_MS = 40000;

  function listen() {
    var abort = new AbortController();
    var deadline = setTimeout(function () { abort.abort(); }, POLL_DEADLINE_MS);
    fetch('/api/eventos?desde=' + lastSeq + '&pagina=' + instance, { signal: abort.signal }).then(function (r) {
      clearTimeout(deadline);
      return r.json();
    }).then(function (answer) {
      serverReached();
      if (answer.recarregar) {
        location.reload();
        return;
      }
      (answer.eventos || []).forEach(function (event) {
        lastSeq = Math.max(lastSeq, event.seq);
        handleEvent(event);
      });
      lastSeq = Math.max(lastSeq, answer.seq || 0);
      listen();
    }).catch(function () {
      clearTimeout(deadline);
      serverUnreachable();
      setTimeout(listen, 1000);
    });
  }

  // ---------------------------------------------------------------------------------------------------------
  // Modules present from the start.

  function requireChatModel(chat) {
    if (!(chat instanceof ChatModel) || Chat.get(chat.id) !== chat) {
      throw new TypeError("Cannot read properties of undefined (reading 'id')");
    }
    return chat;
  }

  __d('WAWebCollections', [], function (g, r, module) {
    module.exports = { Chat: Chat, Msg: Msg, Contact: Contact, WAWebGroupMetadataCollection: GroupMetadata,
                       WAWebCallCollection: Call };
  });
  __d('WAWebSocketModel', [], function (g, r, module) { module.exports = { Socket: Socket }; });
  __d('WAWebConnModel', [], function (g, r, module) { module.exports = { Conn: Conn }; });
  __d('WAWebStreamModel', [], function (g, r, module) { module.exports = { Stream: Stream }; });
  __d('WAWebCmd', [], function (g, r, module) { module.exports = { Cmd: Cmd }; });
  __d('WAWebMsgKey', [], function (g, r, module) { module.exports = MsgKey; });
  __d('WAWebWidFactory', [], function (g, r, module) {
    module.exports = {
      createWid: createWid,
      createUserWid: function (user, server) { return createWid(user + '@' + (server || 'c.us')); },
      isWidlike: function (v) { try { createWid(v); return true; } catch (e) { return false; } }
    };
  });
  __d('WAWebUserPrefsMeUser', [], function (g, r, module) {
    module.exports = {
      getMaybeMePnUser: function () { return me || undefined; },
      getMaybeMeLidUser: function () { return meLid || undefined; },
      getMePnUserOrThrow: function () { if (!me) throw new Error('not logged in'); return me; }
    };
  });
  __d('WAWebContactGetters', [], function (g, r, module) {
    module.exports = {
      getName: function (c) { return c.name; },
      getShortName: function (c) { return c.shortName; },
      getPushname: function (c) { return c.pushname; },
      getIsMe: function (c) { return !!c.isMe; },
      getIsUser: function (c) { return !!c.isUser; },
      getIsGroup: function (c) { return !!c.isGroup; },
      getIsWAContact: function (c) { return !!c.isWAContact; },
      getVerifiedName: function (c) { return c.verifiedName; }
    };
  });
  __d('WAWebFrontendContactGetters', [], function (g, r, module) {
    module.exports = { getIsMyContact: function (c) { return !!c.isMyContact; } };
  });
  // real client: a customer's phone behind an @lid id, and the LID behind a phone, come from the contact
  // API; either may be unknown (W:Utils.js:1665-1695, notes P2)
  __d('WAWebApiContact', [], function (g, r, module) {
    module.exports = {
      getPhoneNumber: function (wid) {
        var key = keyOf(wid);
        var phone = phoneByLid.get(key);
        return phone ? createWid(phone) : undefined;
      },
      getCurrentLid: function (wid) {
        var lid = lidByPhone.get(keyOf(wid));
        return lid ? createWid(lid) : undefined;
      }
    };
  });
  __d('WAWebWidToJid', [], function (g, r, module) {
    function check(wid) {
      if (!(wid instanceof Wid)) throw new TypeError('widToJid expects a Wid');
      return wid;
    }
    module.exports = {
      widToUserJid: function (wid) {
        check(wid);
        return wid.server === 'c.us' ? wid.user + '@s.whatsapp.net' : wid._serialized;
      },
      widToGroupJid: function (wid) { return check(wid)._serialized; }
    };
  });
  __d('WAWebChatLoadMessages', [], function (g, r, module) {
    module.exports = {
      // Loads up to 50 earlier messages into the chat; answers them (empty when there are none left).
      loadEarlierMsgs: function (chat, msgs) {
        requireChatModel(chat);
        if (msgs !== undefined && msgs !== chat.msgs) return Promise.reject(new TypeError('not the chat\'s messages'));
        var earlier = chat._earlier || [];
        var batch = earlier.splice(Math.max(0, earlier.length - 50));
        return wait(50).then(function () {
          var added = batch.map(function (m) { return addMessage(chat, msgFromServer(m, false)); });
          // earlier messages go before the loaded ones, whatever their time stamps
          chat.msgs._models = added.concat(chat.msgs._models.filter(function (m) { return added.indexOf(m) < 0; }));
          return added;
        });
      }
    };
  });
  __d('WAWebFindChatAction', [], function (g, r, module) {
    module.exports = {
      // Answers a plain reference to the chat, as the real action may; callers re-read it from Chat.
      findOrCreateLatestChat: function (wid, origin) {
        wid = createWid(wid);
        // real client: the chat of a phone whose LID is known is the @lid chat (J chat/functions/find.ts)
        if (wid.server === 'c.us' && lidByPhone.has(wid._serialized)) wid = createWid(lidByPhone.get(wid._serialized));
        var chat = Chat.get(wid);
        if (!chat) {
          if (wid.isUser() && !queriedWids.has(wid._serialized) && !Contact.get(wid)) {
            return Promise.reject(new Error('No LID for user'));
          }
          chat = chatFor({ id: wid._serialized, nome: '', t: Math.floor(Date.now() / 1000), naoLidas: 0 });
          return Promise.resolve({ chat: { id: chat.id, t: chat.t }, created: true, origin: origin });
        }
        return Promise.resolve({ chat: { id: chat.id, t: chat.t }, created: false });
      },
      findExistingChat: function (wid) { return Promise.resolve(Chat.get(createWid(wid))); }
    };
  });
  __d('WAWebUpdateUnreadChatAction', [], function (g, r, module) {
    module.exports = {
      // The options-object form of current clients.
      sendSeen: function (options) {
        var chat = options && options.chat;
        if (options instanceof ChatModel || !chat) {
          return Promise.reject(new TypeError("Cannot read properties of undefined (reading 'markedUnread')"));
        }
        requireChatModel(chat);
        // real client: nothing happens for a chat with no unread count, no pending seen count and not marked
        // unread (module WAWebUpdateUnreadChatAction, notes P10)
        if (chat.unreadCount === 0 && !chat.pendingSeenCount) return Promise.resolve();
        var available = !!Stream.available;
        // the chat reads as read at once; a second mark meanwhile finds nothing to mark
        chat.set({ unreadCount: 0 });
        updateTitle();
        return api('seen', { chatId: chat.id._serialized, available: available });
      },
      markUnread: function (chat, unread) {
        requireChatModel(chat).set({ unreadCount: unread ? -1 : 0 });
        updateTitle();
        return Promise.resolve();
      }
    };
  });
  __d('WAWebDeleteChatAction', [], function (g, r, module) {
    module.exports = {
      sendDelete: function (chat) {
        requireChatModel(chat);
        return api('delete', { chatId: chat.id._serialized }).then(function () {
          chat.msgs.getModelsArray().forEach(function (m) { Msg.remove(m); });
          Chat.remove(chat);
          updateTitle();
          return { status: 200 };
        });
      }
    };
  });
  __d('WAWebChatClearBridge', [], function (g, r, module) {
    module.exports = {
      sendClear: function (chat, keepStarred) {
        requireChatModel(chat);
        return api('clear', { chatId: chat.id._serialized, keepStarred: !!keepStarred }).then(function () {
          chat.msgs.getModelsArray().forEach(function (m) { chat.msgs.remove(m); Msg.remove(m); });
          chat.set({ unreadCount: 0 });
          updateTitle();
          return { status: 200 };
        });
      }
    };
  });
  // The chat states a person's phone sends while writing. Peers pass the chat's id object (a Wid from the
  // factory), and the client sends the state to that id; anything else is refused here.
  __d('WAWebChatStateBridge', [], function (g, r, module) {
    function sendState(state) {
      return function (wid) {
        if (!(wid instanceof Wid)) return Promise.reject(new TypeError('chat state: expected a chat id'));
        return api('chatState', { chatId: wid._serialized, state: state, available: !!Stream.available })
          .then(function () {});
      };
    }
    module.exports = {
      sendChatStateComposing: sendState('composing'),
      sendChatStateRecording: sendState('recording'),
      sendChatStatePaused: sendState('paused')
    };
  });
  __d('WAWebQueryExistsJob', [], function (g, r, module) {
    function query(wid) {
      wid = createWid(wid);
      return api('queryExists', { id: wid._serialized }).then(function (answer) {
        if (!answer.exists) return { wid: undefined };
        queriedWids.add(wid._serialized);
        if (answer.lid) learnLid(answer.lid, wid._serialized);
        return { wid: wid, biz: false };
      });
    }
    module.exports = {
      queryWidExists: query,
      queryPhoneExists: function (phone) { return query(String(phone).replace(/\D/g, '') + '@c.us'); }
    };
  });
  __d('WAWebContactStatusBridge', [], function (g, r, module) {
    module.exports = {
      setMyStatus: function (text) { return api('setStatus', { status: String(text) }).then(function () { return { status: 200 }; }); },
      // Takes {token, wid} since late 2025; a bare wid is refused.
      getStatus: function (options) {
        if (!options || options instanceof Wid || !options.wid) return Promise.reject(new TypeError('getStatus expects {token, wid}'));
        return api('getStatus', { id: keyOf(options.wid) }).then(function (a) { return { status: a.status }; });
      }
    };
  });
  __d('WAWebContactProfilePicThumbBridge', [], function (g, r, module) {
    module.exports = {
      // real client: takes the contact or chat model since 2.3000.1034530777; a Wid has no .id and fails
      // (W commit d933a088, notes P5)
      requestProfilePicFromServer: function (chatOrContact) {
        if (!(chatOrContact instanceof ChatModel || chatOrContact instanceof ContactModel)) {
          return Promise.reject(new TypeError("Cannot read properties of undefined (reading 'isLid')"));
        }
        var id = keyOf(chatOrContact.id);
        return api('profilePic', { id: id }).then(function (a) {
          return { eurl: a.eurl, previewEurl: a.eurl, tag: String(Date.now()) };
        });
      }
    };
  });
  // Stanza typing: a location is typed as media here, which the server refuses; peers patch these two.
  __d('WAWebE2EProtoUtils', [], function (g, r, module) {
    module.exports = {
      typeAttributeFromProtobuf: function (proto) {
        if (proto.conversation !== undefined || proto.extendedTextMessage) return 'text';
        if (proto.pollCreationMessage) return 'poll';
        return 'media';
      }
    };
  });
  __d('WAWebBackendJobsCommon', [], function (g, r, module) {
    module.exports = {
      mediaTypeFromProtobuf: function (proto) {
        if (proto.imageMessage) return 'image';
        if (proto.documentMessage) return 'document';
        if (proto.locationMessage) return 'location';
        if (proto.contactMessage) return 'vcard';
        return null;
      }
    };
  });

  // ---------------------------------------------------------------------------------------------------------
  // Sending.

  function protoOf(props) {
    switch (props.type) {
      case 'chat': return { conversation: props.body };
      case 'location': return { locationMessage: { degreesLatitude: props.lat, degreesLongitude: props.lng, name: props.loc } };
      case 'vcard': return { contactMessage: { displayName: props.vcardFormattedName, vcard: props.body } };
      case 'poll_creation': return { pollCreationMessage: { name: props.pollName, options: props.pollOptions } };
      case 'image': return { imageMessage: { caption: props.caption, mimetype: props.mimetype } };
      default: return { documentMessage: { fileName: props.filename, mimetype: props.mimetype } };
    }
  }

  function isLidAddressed(chat) {
    return chat.id.isLid() || !!(chat.groupMetadata && chat.groupMetadata.isLidAddressingMode);
  }

  // The sender the chat knows the account by: its LID in @lid chats and groups addressed by LID.
  function senderFor(chat) {
    return isLidAddressed(chat) && meLid ? meLid : me;
  }

  // real client: a phone sender in an @lid chat or a group addressed by LID shows as "unknown user"
  // (W:Utils.js:~425-441, J generateMessageID, notes P2/P3)
  function unknownSender(chat, props) {
    var expected = keyOf(senderFor(chat));
    if (keyOf(props.from) !== expected) return true;
    if (props.id.from && keyOf(props.id.from) !== expected) return true;
    return chat.id.isGroup() && isLidAddressed(chat) && keyOf(props.id.participant) !== expected;
  }

  function deliver(chat, props, dataUrl) {
    var proto = protoOf(props);
    var values = {
      chatId: chat.id._serialized, id: props.id._serialized, type: props.type, body: props.body,
      caption: props.caption, fileName: props.filename, mimetype: props.mimetype, lat: props.lat, lng: props.lng,
      loc: props.loc, vcardFormattedName: props.vcardFormattedName, pollName: props.pollName,
      pollOptions: props.pollOptions ? props.pollOptions.map(function (o) { return o.name; }) : undefined,
      matchedText: props.matchedText, dataUrl: dataUrl, from: keyOf(props.from), available: !!Stream.available,
      remetenteDesconhecido: unknownSender(chat, props),
      stanzaType: require('WAWebE2EProtoUtils').typeAttributeFromProtobuf(proto),
      mediaType: require('WAWebBackendJobsCommon').mediaTypeFromProtobuf(proto)
    };
    var msg = addMessage(chat, new MsgModel(Object.assign({ ack: 0, self: 'out', isNewMsg: true, local: true }, props,
                                                          { to: chat.id })));
    updateTitle();
    return api('send', values).then(function (answer) {
      if (answer.semResultado) return new Promise(function () {}); // the network result never comes
      // the message went out, its network result comes late (notes P6)
      if (answer.atrasoMs > 0) return wait(answer.atrasoMs).then(function () { return sent(msg); });
      return sent(msg);
    }, function (error) {
      msg.set({ ack: -1 });
      return { messageSendResult: 'ERROR_UNKNOWN', error: String(error && error.message) };
    });
  }

  function sent(msg) {
    msg.set({ ack: 1 });
    setTimeout(function () { msg.set({ ack: 2 }); }, 50);
    return { messageSendResult: 'OK' };
  }

  function checkProps(chat, props) {
    requireChatModel(chat);
    if (!props || !(props.id instanceof MsgKey)) throw new TypeError('addAndSendMsgToChat: message without key');
    if (!props.from || !props.type) throw new TypeError('addAndSendMsgToChat: message without sender or type');
  }

  function readAsDataUrl(file) {
    return new Promise(function (resolve, reject) {
      var reader = new FileReader();
      reader.onload = function () { resolve(reader.result); };
      reader.onerror = function () { reject(reader.error); };
      reader.readAsDataURL(file);
    });
  }

  function OpaqueData(file, mimetype) {
    this._file = file;
    this.type = mimetype || file.type;
    this.size = file.size;
  }

  function MediaPrep(opaque, options) {
    var self = this;
    this._opaque = opaque;
    this._options = options || {};
    this._prepared = readAsDataUrl(opaque._file).then(function (dataUrl) {
      var isImage = /^image\//.test(opaque.type) && !self._options.asDocument;
      self._dataUrl = dataUrl;
      self.mediaData = { type: isImage ? 'image' : 'document', mimetype: opaque.type, size: opaque.size,
                         filehash: String(dataUrl.length) + '-' + opaque.size, mediaStage: 'PREPARED' };
      return self.mediaData;
    });
  }
  MediaPrep.prototype.waitForPrep = function () { return this._prepared; };
  // Named parameters since early 2026: sendToChat({chat, options}).
  MediaPrep.prototype.sendToChat = function (args) {
    var self = this;
    if (!args || args instanceof ChatModel || !args.chat) {
      return Promise.reject(new TypeError("Cannot destructure property 'chat' of undefined"));
    }
    var chat = requireChatModel(args.chat);
    var options = args.options || {};
    return this._prepared.then(function (mediaData) {
      var props = {
        id: new MsgKey({ fromMe: true, remote: chat.id, id: MsgKey.newId(),
                         participant: chat.id.isGroup() ? senderFor(chat) : undefined }),
        from: senderFor(chat), t: Math.floor(Date.now() / 1000),
        type: mediaData.type, caption: options.caption || undefined, filename: options.filename || self._opaque._file.name,
        mimetype: mediaData.mimetype, body: ''
      };
      return deliver(chat, props, self._dataUrl);
    });
  };

  // ---------------------------------------------------------------------------------------------------------
  // Modules that appear a few seconds after login.

  function participantsOf(chat) {
    return chat.groupMetadata ? chat.groupMetadata.participants : new Collection();
  }

  function refreshGroup(groupId, change) {
    var chat = Chat.get(groupId);
    if (!chat) return;
    var participants = participantsOf(chat);
    change(participants);
    updateTitle();
  }

  function modifyParticipants(type, chat, models) {
    requireChatModel(chat);
    if (!Array.isArray(models) || !models.length) return Promise.reject(new TypeError('no participants'));
    var participants = participantsOf(chat);
    models.forEach(function (m) {
      if (participants.get(m && m.id) !== m) throw new TypeError('participant is not a model of this group');
    });
    return Promise.all(models.map(function (m) {
      return api(type, { groupId: chat.id._serialized, participant: m.id._serialized }).then(function (a) {
        refreshGroup(chat.id, function (list) {
          if (type === 'removeParticipant') list.remove(m);
          else m.set({ isAdmin: type === 'promoteParticipant' });
        });
        return { id: m.id, code: a.code };
      });
    }));
  }

  function registerLateModules() {
    if (lateModulesRegistered) return;
    lateModulesRegistered = true;
    __d('WAWebSendMsgChatAction', [], function (g, r, module) {
      module.exports = {
        addAndSendMsgToChat: function (chat, props) {
          checkProps(chat, props);
          var sent = deliver(chat, props);
          return [Promise.resolve(Msg.get(props.id)), sent];
        }
      };
    });
    __d('WAWebMediaOpaqueData', [], function (g, r, module) {
      module.exports = {
        createFromData: function (file, mimetype) {
          if (!(file instanceof Blob)) return Promise.reject(new TypeError('createFromData expects a Blob'));
          return Promise.resolve(new OpaqueData(file, mimetype));
        }
      };
    });
    __d('WAWebPrepRawMedia', [], function (g, r, module) {
      module.exports = {
        prepRawMedia: function (opaque, options) {
          if (!(opaque instanceof OpaqueData)) throw new TypeError('prepRawMedia expects opaque data');
          return new MediaPrep(opaque, options);
        }
      };
    });
    __d('WAWebGroupCreateJob', [], function (g, r, module) {
      module.exports = {
        // Participants are {phoneNumber: wid} since late 2025.
        createGroup: function (options, participants) {
          if (!options || !options.title) return Promise.reject(new TypeError('createGroup without title'));
          if (!Array.isArray(participants) || participants.some(function (p) { return !p || !(p.phoneNumber instanceof Wid); })) {
            return Promise.reject(new TypeError('participants must be {phoneNumber}'));
          }
          var ids = participants.map(function (p) { return p.phoneNumber._serialized; });
          return api('createGroup', { title: options.title, participants: ids }).then(function (a) {
            fetchState().then(function (estado) {
              (estado.chats || []).filter(function (c) { return c.id === a.gid; }).forEach(chatFor);
              updateTitle();
            });
            return { wid: createWid(a.gid), participants: a.participantes.map(function (p) {
              return { wid: createWid(p.id), error: p.code === 200 ? null : p.code };
            }) };
          });
        }
      };
    });
    __d('WASmaxGroupsAddParticipantsRPC', [], function (g, r, module) {
      module.exports = {
        // real client: JID strings (WAWebWidToJid), not Wid objects; the answer nests each participant's
        // outcome one level down, in ...MixinGroup.value: the person's jid and, when not added,
        // addParticipantsParticipantMixins.value.error (W:Utils.js:1419-1445, D, notes P4 corrected)
        sendAddParticipantsRPC: function (args) {
          if (!args || !Array.isArray(args.participantArgs) || typeof args.iqTo !== 'string' ||
              args.participantArgs.some(function (p) { return !p || typeof p.participantJid !== 'string'; })) {
            return Promise.reject(new TypeError('sendAddParticipantsRPC expects JID strings'));
          }
          var groupId = args.iqTo;
          return Promise.all(args.participantArgs.map(function (p) {
            var jid = p.participantJid;
            var wid = createWid(jid);
            return api('addParticipant', { groupId: groupId, participant: wid._serialized }).then(function (a) {
              var outcome = { jid: jid };
              if (a.code === 200) {
                refreshGroup(groupId, function (list) {
                  list.add(new Model({ id: wid, isAdmin: false, isSuperAdmin: false }));
                });
              } else {
                outcome.addParticipantsParticipantMixins = { name: 'AddParticipantsParticipantError',
                                                             value: { error: String(a.code) } };
              }
              return { addParticipantsParticipantAddedOrNonRegisteredWaUserParticipantErrorLidResponseMixinGroup:
                         { name: 'AddParticipantsParticipantAddedOrNonRegisteredWaUserParticipantErrorLidResponse',
                           value: outcome } };
            });
          })).then(function (list) {
            return { name: 'AddParticipantsResponseSuccess', value: { addParticipant: list } };
          });
        }
      };
    });
    __d('WAWebModifyParticipantsGroupAction', [], function (g, r, module) {
      module.exports = {
        removeParticipants: function (chat, models) { return modifyParticipants('removeParticipant', chat, models); },
        promoteParticipants: function (chat, models) { return modifyParticipants('promoteParticipant', chat, models); },
        demoteParticipants: function (chat, models) { return modifyParticipants('demoteParticipant', chat, models); }
      };
    });
    __d('WAWebExitGroupAction', [], function (g, r, module) {
      module.exports = {
        sendExitGroup: function (chat) {
          requireChatModel(chat);
          return api('leaveGroup', { groupId: chat.id._serialized }).then(function () {
            refreshGroup(chat.id, function (list) { if (list.get(me)) list.remove(list.get(me)); });
            chat.set({ isReadOnly: true });
          });
        }
      };
    });
    __d('WAWebMexFetchGroupInviteCodeJob', [], function (g, r, module) {
      module.exports = {
        fetchMexGroupInviteCode: function (groupId) {
          return api('inviteCode', { groupId: keyOf(groupId) }).then(function (a) { return a.code; });
        }
      };
    });
    __d('WAWebGroupQueryJob', [], function (g, r, module) {
      module.exports = {
        resetGroupInviteCode: function (wid) {
          return api('revokeInvite', { groupId: keyOf(wid) }).then(function (a) { return { code: a.code }; });
        },
        queryGroupInvite: function (code) {
          return api('queryInvite', { code: String(code) }).then(function (a) {
            return { id: createWid(a.id), subject: a.subject, size: a.size, membershipApprovalMode: false };
          });
        },
        joinGroupViaInvite: function (code, membershipApprovalMode) {
          return api('joinGroup', { code: String(code), membershipApprovalMode: !!membershipApprovalMode }).then(function (a) {
            var chat = chatFor(a.chat);
            updateTitle();
            return { gid: chat.id };
          });
        }
      };
    });
    __d('WAWebSetPushnameConnAction', [], function (g, r, module) {
      module.exports = {
        setPushname: function (name) {
          return api('setPushname', { name: String(name) }).then(function () {
            Conn.set({ pushname: String(name) });
            renderChats();
            return { status: 200 };
          });
        }
      };
    });
  }

  // ---------------------------------------------------------------------------------------------------------

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
