<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES">
        <source>Please fill in all the values: server address, server path, account, user name and password.</source>
        <translation>Preencha todos os campos: endereço do servidor, caminho, conta, usuário e senha.</translation>
    </message>
    <message id="COULD_NOT_BE_LOGGED_IN_PLEASE_TRY_LATER">
        <source>Could not sign in. Please try again later.</source>
        <translation>Não foi possível entrar. Tente novamente mais tarde.</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_BROWSING">
        <source>Browsing</source>
        <translation>Navegando</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_PENDING">
        <source>Waiting for an agent</source>
        <translation>Aguardando atendimento</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_CHATTING">
        <source>Chatting</source>
        <translation>Conversando</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_ATTENDED">
        <source>Attended</source>
        <translation>Atendido</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_TRANSFERRED">
        <source>Transferred</source>
        <translation>Transferido</translation>
    </message>
    <message id="TEXT_AREA_TITLE_PLEASE_WAIT_WE_ARE_PULLING_INFO_FOR_YOU">
        <source>Please wait, we are fetching the conversation for you…</source>
        <translation>Só um instante, estamos carregando a conversa…</translation>
    </message>
    <message id="PUSHED_PAGE">
        <source>Pushed page:</source>
        <translation>Página enviada:</translation>
    </message>
    <message id="ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT">
        <source>Are you sure you want to end this chat?</source>
        <translation>Tem certeza de que deseja encerrar esta conversa?</translation>
    </message>
    <message id="ACTION_BAR_TITLE_ONLINE">
        <source>Chats in progress</source>
        <translation>Conversas em andamento</translation>
    </message>
    <message id="ACTION_BAR_TITLE_WAITING">
        <source>Waiting requests</source>
        <translation>Pedidos na fila</translation>
    </message>
    <message id="ACTION_BAR_TITLE_TRANSFERRED">
        <source>Transferred chats</source>
        <translation>Conversas transferidas</translation>
    </message>
    <message id="BTN_TITLE_ACCEPT_CHAT">
        <source>Accept</source>
        <translation>Aceitar</translation>
    </message>
    <message id="BTN_TITLE_CHAT">
        <source>Chat</source>
        <translation>Conversar</translation>
    </message>
    <message id="BTN_TITLE_TRANSFER">
        <source>Transfer</source>
        <translation>Transferir</translation>
    </message>
    <message id="BTN_TITLE_INVITE">
        <source>Invite</source>
        <translation>Convidar</translation>
    </message>
    <message id="BTN_TITLE_MESSAGE">
        <source>Message</source>
        <translation>Mensagem</translation>
    </message>
    <message id="LABEL_TITLE_INVITATION_SENT">
        <source>Invitation sent.</source>
        <translation>Convite enviado.</translation>
    </message>
    <message id="LABEL_TITLE_MESSAGE_SENT">
        <source>Message sent.</source>
        <translation>Mensagem enviada.</translation>
    </message>
    <message id="TAB_TITLE_REFRESH">
        <source>Refresh intervals</source>
        <translation>Intervalos de atualização</translation>
    </message>
    <message id="TAB_TITLE_ALERT">
        <source>Alerts and language</source>
        <translation>Alertas e idioma</translation>
    </message>
    <message id="APP_TITLE">
        <source>Convolo Mobile</source>
        <translation>Convolo Mobile</translation>
    </message>
    <message id="BTN_TITLE_CLOSE">
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message id="BTN_TITLE_OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="BTN_TITLE_CANCEL">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="BTN_TITLE_YES">
        <source>Yes</source>
        <translation>Sim</translation>
    </message>
    <message id="BTN_TITLE_NO">
        <source>No</source>
        <translation>Não</translation>
    </message>
    <message id="BTN_TITLE_SEND">
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message id="BTN_TITLE_SAVE">
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message id="BTN_TITLE_BACK">
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message id="STATUS_MENU_TITLE">
        <source>Change status</source>
        <translation>Mudar status</translation>
    </message>
    <message id="STATUS_ONLINE">
        <source>Online</source>
        <translation>Disponível</translation>
    </message>
    <message id="STATUS_OFFLINE">
        <source>Offline</source>
        <translation>Desconectado</translation>
    </message>
    <message id="STATUS_INVISIBLE">
        <source>Invisible</source>
        <translation>Invisível</translation>
    </message>
    <message id="STATUS_AWAY">
        <source>Away</source>
        <translation>Ausente</translation>
    </message>
    <message id="STATUS_BRB">
        <source>Come back soon</source>
        <translation>Volto já</translation>
    </message>
    <message id="STORE_BUSY">
        <source>Saving…</source>
        <translation>Salvando…</translation>
    </message>
    <message id="NEW_MSG_ARRIVED_ICON">
        <source>New messages</source>
        <translation>Novas mensagens</translation>
    </message>
    <message id="SIGN_IN_TITLE">
        <source>Sign In</source>
        <translation>Entrar</translation>
    </message>
    <message id="SIGN_IN_SERVER_URL">
        <source>Server address</source>
        <translation>Endereço do servidor</translation>
    </message>
    <message id="SIGN_IN_SERVER_PATH">
        <source>Server path</source>
        <translation>Caminho no servidor</translation>
    </message>
    <message id="SIGN_IN_ACCOUNT">
        <source>Account</source>
        <translation>Conta</translation>
    </message>
    <message id="SIGN_IN_USERNAME">
        <source>User name</source>
        <translation>Usuário</translation>
    </message>
    <message id="SIGN_IN_PASSWORD">
        <source>Password</source>
        <translation>Senha</translation>
    </message>
    <message id="SIGN_IN_AUTO_RECONNECT">
        <source>Reconnect automatically</source>
        <translation>Reconectar automaticamente</translation>
    </message>
    <message id="SIGN_IN_SKIP_LOGIN">
        <source>Sign in automatically at start</source>
        <translation>Entrar automaticamente ao abrir</translation>
    </message>
    <message id="SIGN_IN_SAVE_PASSWORD">
        <source>Remember password</source>
        <translation>Lembrar senha</translation>
    </message>
    <message id="SIGN_IN_BTN">
        <source>Sign In</source>
        <translation>Entrar</translation>
    </message>
    <message id="DASHBOARD_TITLE">
        <source>Home</source>
        <translation>Início</translation>
    </message>
    <message id="DASHBOARD_VISITORS">
        <source>Visitors</source>
        <translation>Visitantes</translation>
    </message>
    <message id="DASHBOARD_AGENTS">
        <source>Agents</source>
        <translation>Atendentes</translation>
    </message>
    <message id="DASHBOARD_SESSIONS">
        <source>Chats</source>
        <translation>Conversas</translation>
    </message>
    <message id="DASHBOARD_SETTINGS">
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message id="DASHBOARD_ABOUT_US">
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message id="DASHBOARD_EXIT">
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message id="VISITORS_TITLE">
        <source>Visitors on the site</source>
        <translation>Visitantes no site</translation>
    </message>
    <message id="SEND_MESSAGE_CAPTION">
        <source>Message to the visitor</source>
        <translation>Mensagem para o visitante</translation>
    </message>
    <message id="AGENTS_TITLE">
        <source>Agents</source>
        <translation>Atendentes</translation>
    </message>
    <message id="SESSIONS_TITLE">
        <source>Chats</source>
        <translation>Conversas</translation>
    </message>
    <message id="SESSIONS_TAB_ONLINE">
        <source>In progress</source>
        <translation>Em andamento</translation>
    </message>
    <message id="SESSIONS_TAB_WAITING">
        <source>Waiting</source>
        <translation>Na fila</translation>
    </message>
    <message id="SESSIONS_TAB_TRANSFERRED">
        <source>Transferred</source>
        <translation>Transferidas</translation>
    </message>
    <message id="CHAT_MESSAGE_PLACEHOLDER">
        <source>Write a message</source>
        <translation>Digite uma mensagem</translation>
    </message>
    <message id="CHAT_VISITOR_LANGUAGE">
        <source>Language: %1</source>
        <translation>Idioma: %1</translation>
    </message>
    <message id="CHAT_PUSH">
        <source>Push a page</source>
        <translation>Abrir uma página</translation>
    </message>
    <message id="CHAT_SEND_LINK">
        <source>Send a link</source>
        <translation>Enviar um link</translation>
    </message>
    <message id="CHAT_TERMINATE">
        <source>End chat</source>
        <translation>Encerrar conversa</translation>
    </message>
    <message id="CHAT_CLOSE">
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message id="PUSH_PAGE_TITLE">
        <source>Push a page</source>
        <translation>Abrir uma página para o visitante</translation>
    </message>
    <message id="PUSH_PAGE_URL">
        <source>Address of the page to open for the visitor</source>
        <translation>Endereço da página que o visitante vai ver</translation>
    </message>
    <message id="SEND_LINK_TITLE">
        <source>Send a link</source>
        <translation>Enviar um link</translation>
    </message>
    <message id="SEND_LINK_URL">
        <source>Link address</source>
        <translation>Endereço do link</translation>
    </message>
    <message id="SEND_LINK_DESC">
        <source>Link text</source>
        <translation>Texto do link</translation>
    </message>
    <message id="TRANSFER_TITLE">
        <source>Transfer chat</source>
        <translation>Transferir conversa</translation>
    </message>
    <message id="TRANSFER_CAPTION">
        <source>Choose the agent who takes over this chat</source>
        <translation>Escolha o atendente que vai assumir a conversa</translation>
    </message>
    <message id="SETTINGS_TITLE">
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message id="SETTINGS_TAB_REFRESH">
        <source>Refresh</source>
        <translation>Atualização</translation>
    </message>
    <message id="SETTINGS_TAB_ALERT">
        <source>Alerts</source>
        <translation>Alertas</translation>
    </message>
    <message id="SETTINGS_VISITOR_TRACKING_INTERVAL">
        <source>Refresh the visitors every (seconds)</source>
        <translation>Atualizar os visitantes a cada (segundos)</translation>
    </message>
    <message id="SETTINGS_USER_INTERVAL">
        <source>Refresh agents and chats every (seconds)</source>
        <translation>Atualizar atendentes e conversas a cada (segundos)</translation>
    </message>
    <message id="SETTINGS_CHAT_INTERVAL">
        <source>Check for new chat messages every (seconds)</source>
        <translation>Buscar novas mensagens a cada (segundos)</translation>
    </message>
    <message id="SETTINGS_INVALID_INTERVAL">
        <source>Each interval must be a number of seconds, 1 or more.</source>
        <translation>Cada intervalo deve ser um número de segundos, a partir de 1.</translation>
    </message>
    <message id="SETTINGS_LANGUAGE">
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message id="SETTINGS_SOUND_NEW_CHAT_REQUEST">
        <source>Play a sound for a new chat request</source>
        <translation>Tocar um som a cada pedido de conversa</translation>
    </message>
    <message id="SETTINGS_SOUND_NEW_CHAT_MESSAGE">
        <source>Play a sound for a new chat message</source>
        <translation>Tocar um som a cada nova mensagem</translation>
    </message>
    <message id="SETTINGS_SCREEN_LIGHT">
        <source>Keep the screen on</source>
        <translation>Manter a tela ligada</translation>
    </message>
    <message id="ABOUT_TITLE">
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message id="ABOUT_NAME">
        <source>Convolo Mobile</source>
        <translation>Convolo Mobile</translation>
    </message>
    <message id="ABOUT_VERSION">
        <source>Version %1</source>
        <translation>Versão %1</translation>
    </message>
    <message id="ABOUT_DESCRIPTION">
        <source>The operator console for your web site&apos;s visitor chat: watch your visitors, answer their chats and hand chats over, from your phone or tablet.</source>
        <translation>O console de atendimento do chat do seu site: acompanhe os visitantes, atenda as conversas e transfira-as pelo celular ou tablet.</translation>
    </message>
    <message id="ABOUT_CREDITS">
        <source>Typefaces: Lato and Font Awesome, under the SIL Open Font License 1.1; Roboto, under the Apache License 2.0.</source>
        <translation>Fontes: Lato e Font Awesome, sob a SIL Open Font License 1.1; Roboto, sob a Licença Apache 2.0.</translation>
    </message>
    <message id="AGENTS_EMPTY_LIST">
        <source>No agents listed yet</source>
        <translation>Nenhum agente na lista ainda</translation>
    </message>
    <message id="SETTINGS_INTERVAL_TOO_LONG">
        <source>An interval can be at most 4294967 seconds (about 49 days).</source>
        <translation>Um intervalo pode ter no máximo 4294967 segundos (cerca de 49 dias).</translation>
    </message>
    <message id="VISITORS_EMPTY_LIST">
        <source>No visitors on the site right now</source>
        <translation>Nenhum visitante no site agora</translation>
    </message>
    <message id="SIGN_IN_EMPTY_REPLY">
        <source>The server sent an empty reply.</source>
        <translation>O servidor mandou uma resposta vazia.</translation>
    </message>
    <message id="SIGN_IN_NO_OPERATOR">
        <source>Could not sign in: the server&apos;s reply names no operator. Please check the server address and path.</source>
        <translation>Não foi possível entrar: a resposta do servidor não indica nenhum operador. Verifique o endereço e o caminho do servidor.</translation>
    </message>
    <message id="NET_CERTIFICATE_NOT_TRUSTED">
        <source>The server&apos;s certificate is not trusted (%1), so nothing was sent. Please check the server address, or ask the server&apos;s administrator for a certificate that this device trusts.</source>
        <translation>O certificado do servidor não é confiável (%1), por isso nada foi enviado. Verifique o endereço do servidor ou peça ao administrador dele um certificado em que este dispositivo confie.</translation>
    </message>
    <message id="SIGN_IN_UNENCRYPTED_NOTICE">
        <source>With http://, the sign-in and the chats travel unencrypted.</source>
        <translation>Com http://, a entrada e os chats trafegam sem criptografia.</translation>
    </message>
    <message id="APP_NOTIFICATION_NEW_CHAT_REQUEST">
        <source>New chat request</source>
        <translation>Nova solicitação de chat</translation>
    </message>
    <message id="APP_NOTIFICATION_CHAT_TRANSFERRED">
        <source>Chat transferred to you</source>
        <translation>Um chat foi transferido para você</translation>
    </message>
    <message id="APP_NOTIFICATION_NEW_MESSAGE">
        <source>New message</source>
        <translation>Nova mensagem</translation>
    </message>
    <message id="APP_NOTIFICATION_UNNAMED_VISITOR">
        <source>A visitor</source>
        <translation>Um visitante</translation>
    </message>
    <message id="APP_NOTIFICATION_ACTION_OPEN">
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message id="QUICK_REPLIES_TITLE">
        <source>Quick replies</source>
        <translation>Respostas rápidas</translation>
    </message>
    <message id="QUICK_REPLIES_EMPTY">
        <source>No saved replies yet. Write one below and touch Add.</source>
        <translation>Você ainda não tem respostas salvas. Escreva uma abaixo e toque em Adicionar.</translation>
    </message>
    <message id="QUICK_REPLIES_LIST">
        <source>Saved replies</source>
        <translation>Respostas salvas</translation>
    </message>
    <message id="QUICK_REPLIES_EDIT">
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message id="QUICK_REPLIES_EDIT_NAMED">
        <source>Edit reply: %1</source>
        <translation>Editar resposta: %1</translation>
    </message>
    <message id="QUICK_REPLIES_DELETE">
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message id="QUICK_REPLIES_DELETE_NAMED">
        <source>Delete reply: %1</source>
        <translation>Excluir resposta: %1</translation>
    </message>
    <message id="QUICK_REPLIES_PLACEHOLDER">
        <source>A reply you send often</source>
        <translation>Uma resposta que você envia com frequência</translation>
    </message>
    <message id="QUICK_REPLIES_ADD">
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message id="DASHBOARD_SESSIONS_COUNTS">
        <source>Waiting: %1, transferred: %2, with new messages: %3</source>
        <translation>Aguardando: %1, transferidos: %2, com mensagens novas: %3</translation>
    </message>
    <message id="QUICK_REPLIES_LOADING">
        <source>Reading your saved replies</source>
        <translation>Lendo suas respostas salvas</translation>
    </message>
    <message id="QUICK_REPLIES_READ_FAILED">
        <source>Your saved replies could not be read from this device. Replies you add now are kept until the console closes; please try again later.</source>
        <translation>Não foi possível ler suas respostas salvas neste dispositivo. As que você adicionar agora ficam guardadas até o console ser fechado; tente novamente mais tarde.</translation>
    </message>
    <message id="QUICK_REPLIES_SAVE_FAILED">
        <source>Your quick replies could not be saved on this device. They stay in the list until the console closes; please try again later.</source>
        <translation>Não foi possível salvar suas respostas rápidas neste dispositivo. Elas continuam na lista até o console ser fechado; tente novamente mais tarde.</translation>
    </message>
    <message id="QUICK_REPLIES_NONE_IN_CHAT">
        <source>No saved replies yet. Add them under Settings, Alerts.</source>
        <translation>Você ainda não tem respostas salvas. Adicione-as em Configurações, Alertas.</translation>
    </message>
    <message id="SETTINGS_QUICK_REPLIES">
        <source>Manage the saved replies</source>
        <translation>Gerenciar as respostas salvas</translation>
    </message>
    <message id="BTN_TITLE_STAY">
        <source>Stay</source>
        <translation>Ficar</translation>
    </message>
    <message id="BTN_TITLE_QUIT_ANYWAY">
        <source>Quit anyway</source>
        <translation>Sair mesmo assim</translation>
    </message>
    <message id="SERVER_NOT_ANSWERING">
        <source>Server not answering</source>
        <translation>O servidor não responde</translation>
    </message>
    <message id="STATUS_CHANGE_FAILED">
        <source>The status could not be changed: the server did not take it. Please try again.</source>
        <translation>Não foi possível mudar o status: o servidor não o aceitou. Tente novamente.</translation>
    </message>
    <message id="SIGN_OUT_FAILED_QUIT_ANYWAY">
        <source>You could not be signed out: the server did not answer. Quit anyway?</source>
        <translation>Não foi possível encerrar a sessão: o servidor não respondeu. Sair mesmo assim?</translation>
    </message>
    <message id="CHAT_LINE_NOT_SENT">
        <source>Not sent</source>
        <translation>Não enviada</translation>
    </message>
    <message id="CHAT_LINE_SENT">
        <source>Sent</source>
        <translation>Enviada</translation>
    </message>
    <message id="CHAT_LINE_SENDING">
        <source>Sending…</source>
        <translation>Enviando…</translation>
    </message>
    <message id="CHAT_LINE_RETRY">
        <source>Retry</source>
        <translation>Tentar de novo</translation>
    </message>
    <message id="CHAT_LINE_DISCARD">
        <source>Discard</source>
        <translation>Descartar</translation>
    </message>
    <message id="SESSIONS_ACCEPT_FAILED">
        <source>The chat with %1 could not be accepted: the server did not answer. The request is still waiting; please try again.</source>
        <translation>Não foi possível aceitar o chat com %1: o servidor não respondeu. A solicitação continua esperando; tente de novo.</translation>
    </message>
    <message id="CHAT_TERMINATE_FAILED">
        <source>The chat with %1 could not be ended: the server did not answer. The chat goes on; please try again.</source>
        <translation>Não foi possível encerrar o chat com %1: o servidor não respondeu. O chat continua; tente de novo.</translation>
    </message>
    <message id="TRANSFER_FAILED">
        <source>The chat could not be transferred: the server did not answer. Please try again.</source>
        <translation>Não foi possível transferir o chat: o servidor não respondeu. Tente de novo.</translation>
    </message>
    <message id="TRANSFER_CHOOSE_AGENT">
        <source>Choose an agent in the list first.</source>
        <translation>Escolha primeiro um agente na lista.</translation>
    </message>
    <message id="VISITORS_INVITE_FAILED">
        <source>The invitation could not be sent: the server did not answer. Please try again.</source>
        <translation>Não foi possível enviar o convite: o servidor não respondeu. Tente de novo.</translation>
    </message>
    <message id="SEND_MESSAGE_FAILED">
        <source>The message could not be sent: the server did not answer. Please try again.</source>
        <translation>Não foi possível enviar a mensagem: o servidor não respondeu. Tente de novo.</translation>
    </message>
    <message id="PUSH_PAGE_FAILED">
        <source>The page could not be pushed: the server did not answer. Please try again.</source>
        <translation>Não foi possível abrir a página para o visitante: o servidor não respondeu. Tente de novo.</translation>
    </message>
    <message id="SEND_LINK_FAILED">
        <source>The link could not be sent: the server did not answer. Please try again.</source>
        <translation>Não foi possível enviar o link: o servidor não respondeu. Tente de novo.</translation>
    </message>
    <message id="CHAT_HISTORY_NAME">
        <source>Conversation</source>
        <translation>Conversa</translation>
    </message>
    <message id="CHAT_NEW_MESSAGES">
        <source>New messages</source>
        <translation>Novas mensagens</translation>
    </message>
    <message id="CHAT_OTHER_SENDER">
        <source>%1 (not the visitor)</source>
        <translation>%1 (não é o visitante)</translation>
    </message>
    <message id="CHAT_PUSHED_PAGE_CHIP">
        <source>Page pushed to the visitor</source>
        <translation>Página enviada ao visitante</translation>
    </message>
    <message id="SIGN_IN_PASSWORD_SAVED">
        <source>Password saved (type to replace it)</source>
        <translation>Senha salva (digite para trocá-la)</translation>
    </message>
    <message id="TRANSFER_OWN_ENTRY">
        <source>You (%1)</source>
        <translation>Você (%1)</translation>
    </message>
    <message id="SESSIONS_EMPTY_ONLINE">
        <source>No chats in progress. Chats you accept appear here.</source>
        <translation>Nenhum chat em andamento. Os chats que você aceitar aparecem aqui.</translation>
    </message>
    <message id="SESSIONS_EMPTY_WAITING">
        <source>No visitor is waiting for a chat.</source>
        <translation>Nenhum visitante está esperando um chat.</translation>
    </message>
    <message id="SESSIONS_EMPTY_TRANSFERRED">
        <source>No chats were transferred to you.</source>
        <translation>Nenhum chat foi transferido para você.</translation>
    </message>
    <message id="VISITORS_FILTER">
        <source>Filter by page or visitor number</source>
        <translation>Filtrar por página ou número do visitante</translation>
    </message>
    <message id="VISITORS_FILTER_EMPTY">
        <source>No visitor matches the filter</source>
        <translation>Nenhum visitante corresponde ao filtro</translation>
    </message>
    <message id="SESSION_ROW_ONE_NEW_LINE">
        <source>%1, 1 new message</source>
        <translation>%1, 1 mensagem nova</translation>
    </message>
    <message id="SESSION_ROW_NEW_LINES">
        <source>%1, %2 new messages</source>
        <translation>%1, %2 mensagens novas</translation>
    </message>
</context>
</TS>
