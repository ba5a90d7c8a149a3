<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="TEXT_AREA_TITLE_PLEASE_FILL_ALL_VALUES">
        <source>Please fill in all the values: server address, server path, account, user name and password.</source>
        <translation>Rellena todos los campos: dirección del servidor, ruta, cuenta, usuario y contraseña.</translation>
    </message>
    <message id="COULD_NOT_BE_LOGGED_IN_PLEASE_TRY_LATER">
        <source>Could not sign in. Please try again later.</source>
        <translation>No se ha podido iniciar sesión. Vuelve a intentarlo más tarde.</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_BROWSING">
        <source>Browsing</source>
        <translation>Navegando</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_PENDING">
        <source>Waiting for an agent</source>
        <translation>Esperando a un agente</translation>
    </message>
    <message id="VISITOR_TRACKING_STATE_CHATTING">
        <source>Chatting</source>
        <translation>Chateando</translation>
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
        <translation>Un momento, estamos cargando la conversación…</translation>
    </message>
    <message id="PUSHED_PAGE">
        <source>Pushed page:</source>
        <translation>Página enviada:</translation>
    </message>
    <message id="ARE_YOU_SURE_YOU_WANT_TO_TERMINATE_CHAT">
        <source>Are you sure you want to end this chat?</source>
        <translation>¿Seguro que quieres finalizar este chat?</translation>
    </message>
    <message id="ACTION_BAR_TITLE_ONLINE">
        <source>Chats in progress</source>
        <translation>Chats en curso</translation>
    </message>
    <message id="ACTION_BAR_TITLE_WAITING">
        <source>Waiting requests</source>
        <translation>Solicitudes en espera</translation>
    </message>
    <message id="ACTION_BAR_TITLE_TRANSFERRED">
        <source>Transferred chats</source>
        <translation>Chats transferidos</translation>
    </message>
    <message id="BTN_TITLE_ACCEPT_CHAT">
        <source>Accept</source>
        <translation>Aceptar</translation>
    </message>
    <message id="BTN_TITLE_CHAT">
        <source>Chat</source>
        <translation>Chatear</translation>
    </message>
    <message id="BTN_TITLE_TRANSFER">
        <source>Transfer</source>
        <translation>Transferir</translation>
    </message>
    <message id="BTN_TITLE_INVITE">
        <source>Invite</source>
        <translation>Invitar</translation>
    </message>
    <message id="BTN_TITLE_MESSAGE">
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message id="LABEL_TITLE_INVITATION_SENT">
        <source>Invitation sent.</source>
        <translation>Invitación enviada.</translation>
    </message>
    <message id="LABEL_TITLE_MESSAGE_SENT">
        <source>Message sent.</source>
        <translation>Mensaje enviado.</translation>
    </message>
    <message id="TAB_TITLE_REFRESH">
        <source>Refresh intervals</source>
        <translation>Frecuencia de actualización</translation>
    </message>
    <message id="TAB_TITLE_ALERT">
        <source>Alerts and language</source>
        <translation>Avisos e idioma</translation>
    </message>
    <message id="APP_TITLE">
        <source>Convolo Mobile</source>
        <translation>Convolo Mobile</translation>
    </message>
    <message id="BTN_TITLE_CLOSE">
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message id="BTN_TITLE_OK">
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message id="BTN_TITLE_CANCEL">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="BTN_TITLE_YES">
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message id="BTN_TITLE_NO">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="BTN_TITLE_SEND">
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message id="BTN_TITLE_SAVE">
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message id="BTN_TITLE_BACK">
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message id="STATUS_MENU_TITLE">
        <source>Change status</source>
        <translation>Cambiar estado</translation>
    </message>
    <message id="STATUS_ONLINE">
        <source>Online</source>
        <translation>Conectado</translation>
    </message>
    <message id="STATUS_OFFLINE">
        <source>Offline</source>
        <translation>Desconectado</translation>
    </message>
    <message id="STATUS_INVISIBLE">
        <source>Invisible</source>
        <translation>Invisible</translation>
    </message>
    <message id="STATUS_AWAY">
        <source>Away</source>
        <translation>Ausente</translation>
    </message>
    <message id="STATUS_BRB">
        <source>Come back soon</source>
        <translation>Vuelvo enseguida</translation>
    </message>
    <message id="STORE_BUSY">
        <source>Saving…</source>
        <translation>Guardando…</translation>
    </message>
    <message id="NEW_MSG_ARRIVED_ICON">
        <source>New messages</source>
        <translation>Mensajes nuevos</translation>
    </message>
    <message id="SIGN_IN_TITLE">
        <source>Sign In</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message id="SIGN_IN_SERVER_URL">
        <source>Server address</source>
        <translation>Dirección del servidor</translation>
    </message>
    <message id="SIGN_IN_SERVER_PATH">
        <source>Server path</source>
        <translation>Ruta en el servidor</translation>
    </message>
    <message id="SIGN_IN_ACCOUNT">
        <source>Account</source>
        <translation>Cuenta</translation>
    </message>
    <message id="SIGN_IN_USERNAME">
        <source>User name</source>
        <translation>Usuario</translation>
    </message>
    <message id="SIGN_IN_PASSWORD">
        <source>Password</source>
        <translation>Contraseña</translation>
    </message>
    <message id="SIGN_IN_AUTO_RECONNECT">
        <source>Reconnect automatically</source>
        <translation>Reconectar automáticamente</translation>
    </message>
    <message id="SIGN_IN_SKIP_LOGIN">
        <source>Sign in automatically at start</source>
        <translation>Iniciar sesión automáticamente al abrir</translation>
    </message>
    <message id="SIGN_IN_SAVE_PASSWORD">
        <source>Remember password</source>
        <translation>Recordar contraseña</translation>
    </message>
    <message id="SIGN_IN_BTN">
        <source>Sign In</source>
        <translation>Entrar</translation>
    </message>
    <message id="DASHBOARD_TITLE">
        <source>Home</source>
        <translation>Inicio</translation>
    </message>
    <message id="DASHBOARD_VISITORS">
        <source>Visitors</source>
        <translation>Visitantes</translation>
    </message>
    <message id="DASHBOARD_AGENTS">
        <source>Agents</source>
        <translation>Agentes</translation>
    </message>
    <message id="DASHBOARD_SESSIONS">
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message id="DASHBOARD_SETTINGS">
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message id="DASHBOARD_ABOUT_US">
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message id="DASHBOARD_EXIT">
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message id="VISITORS_TITLE">
        <source>Visitors on the site</source>
        <translation>Visitantes en la web</translation>
    </message>
    <message id="SEND_MESSAGE_CAPTION">
        <source>Message to the visitor</source>
        <translation>Mensaje para el visitante</translation>
    </message>
    <message id="AGENTS_TITLE">
        <source>Agents</source>
        <translation>Agentes</translation>
    </message>
    <message id="SESSIONS_TITLE">
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message id="SESSIONS_TAB_ONLINE">
        <source>In progress</source>
        <translation>En curso</translation>
    </message>
    <message id="SESSIONS_TAB_WAITING">
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
    <message id="SESSIONS_TAB_TRANSFERRED">
        <source>Transferred</source>
        <translation>Transferidos</translation>
    </message>
    <message id="CHAT_MESSAGE_PLACEHOLDER">
        <source>Write a message</source>
        <translation>Escribe un mensaje</translation>
    </message>
    <message id="CHAT_VISITOR_LANGUAGE">
        <source>Language: %1</source>
        <translation>Idioma: %1</translation>
    </message>
    <message id="CHAT_PUSH">
        <source>Push a page</source>
        <translation>Abrirle una página</translation>
    </message>
    <message id="CHAT_SEND_LINK">
        <source>Send a link</source>
        <translation>Enviar un enlace</translation>
    </message>
    <message id="CHAT_TERMINATE">
        <source>End chat</source>
        <translation>Finalizar chat</translation>
    </message>
    <message id="CHAT_CLOSE">
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message id="PUSH_PAGE_TITLE">
        <source>Push a page</source>
        <translation>Abrir una página al visitante</translation>
    </message>
    <message id="PUSH_PAGE_URL">
        <source>Address of the page to open for the visitor</source>
        <translation>Dirección de la página que verá el visitante</translation>
    </message>
    <message id="SEND_LINK_TITLE">
        <source>Send a link</source>
        <translation>Enviar un enlace</translation>
    </message>
    <message id="SEND_LINK_URL">
        <source>Link address</source>
        <translation>Dirección del enlace</translation>
    </message>
    <message id="SEND_LINK_DESC">
        <source>Link text</source>
        <translation>Texto del enlace</translation>
    </message>
    <message id="TRANSFER_TITLE">
        <source>Transfer chat</source>
        <translation>Transferir chat</translation>
    </message>
    <message id="TRANSFER_CAPTION">
        <source>Choose the agent who takes over this chat</source>
        <translation>Elige el agente que se hará cargo del chat</translation>
    </message>
    <message id="SETTINGS_TITLE">
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message id="SETTINGS_TAB_REFRESH">
        <source>Refresh</source>
        <translation>Actualización</translation>
    </message>
    <message id="SETTINGS_TAB_ALERT">
        <source>Alerts</source>
        <translation>Avisos</translation>
    </message>
    <message id="SETTINGS_VISITOR_TRACKING_INTERVAL">
        <source>Refresh the visitors every (seconds)</source>
        <translation>Actualizar los visitantes cada (segundos)</translation>
    </message>
    <message id="SETTINGS_USER_INTERVAL">
        <source>Refresh agents and chats every (seconds)</source>
        <translation>Actualizar agentes y chats cada (segundos)</translation>
    </message>
    <message id="SETTINGS_CHAT_INTERVAL">
        <source>Check for new chat messages every (seconds)</source>
        <translation>Buscar mensajes nuevos cada (segundos)</translation>
    </message>
    <message id="SETTINGS_INVALID_INTERVAL">
        <source>Each interval must be a number of seconds, 1 or more.</source>
        <translation>Cada intervalo debe ser un número de segundos, de 1 en adelante.</translation>
    </message>
    <message id="SETTINGS_LANGUAGE">
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message id="SETTINGS_SOUND_NEW_CHAT_REQUEST">
        <source>Play a sound for a new chat request</source>
        <translation>Avisar con un sonido de cada solicitud de chat</translation>
    </message>
    <message id="SETTINGS_SOUND_NEW_CHAT_MESSAGE">
        <source>Play a sound for a new chat message</source>
        <translation>Avisar con un sonido de cada mensaje nuevo</translation>
    </message>
    <message id="SETTINGS_SCREEN_LIGHT">
        <source>Keep the screen on</source>
        <translation>Mantener la pantalla encendida</translation>
    </message>
    <message id="ABOUT_TITLE">
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message id="ABOUT_NAME">
        <source>Convolo Mobile</source>
        <translation>Convolo Mobile</translation>
    </message>
    <message id="ABOUT_VERSION">
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message id="ABOUT_DESCRIPTION">
        <source>The operator console for your web site&apos;s visitor chat: watch your visitors, answer their chats and hand chats over, from your phone or tablet.</source>
        <translation>La consola de operador del chat de visitantes de tu web: sigue a tus visitantes, atiende sus chats y pásalos a otro agente desde el móvil o la tableta.</translation>
    </message>
    <message id="ABOUT_CREDITS">
        <source>Typefaces: Lato and Font Awesome, under the SIL Open Font License 1.1; Roboto, under the Apache License 2.0.</source>
        <translation>Tipografías: Lato y Font Awesome, con licencia SIL Open Font License 1.1; Roboto, con licencia Apache 2.0.</translation>
    </message>
    <message id="AGENTS_EMPTY_LIST">
        <source>No agents listed yet</source>
        <translation>Aún no hay agentes en la lista</translation>
    </message>
    <message id="SETTINGS_INTERVAL_TOO_LONG">
        <source>An interval can be at most 4294967 seconds (about 49 days).</source>
        <translation>Un intervalo puede ser como mucho de 4294967 segundos (unos 49 días).</translation>
    </message>
    <message id="VISITORS_EMPTY_LIST">
        <source>No visitors on the site right now</source>
        <translation>Ahora mismo no hay visitantes en la web</translation>
    </message>
    <message id="SIGN_IN_EMPTY_REPLY">
        <source>The server sent an empty reply.</source>
        <translation>El servidor ha enviado una respuesta vacía.</translation>
    </message>
    <message id="SIGN_IN_NO_OPERATOR">
        <source>Could not sign in: the server&apos;s reply names no operator. Please check the server address and path.</source>
        <translation>No se ha podido iniciar sesión: la respuesta del servidor no indica ningún operador. Comprueba la dirección y la ruta del servidor.</translation>
    </message>
    <message id="NET_CERTIFICATE_NOT_TRUSTED">
        <source>The server&apos;s certificate is not trusted (%1), so nothing was sent. Please check the server address, or ask the server&apos;s administrator for a certificate that this device trusts.</source>
        <translation>El certificado del servidor no es de confianza (%1), así que no se ha enviado nada. Comprueba la dirección del servidor o pide a su administrador un certificado en el que este dispositivo confíe.</translation>
    </message>
    <message id="SIGN_IN_UNENCRYPTED_NOTICE">
        <source>With http://, the sign-in and the chats travel unencrypted.</source>
        <translation>Con http://, el inicio de sesión y los chats viajan sin cifrar.</translation>
    </message>
    <message id="APP_NOTIFICATION_NEW_CHAT_REQUEST">
        <source>New chat request</source>
        <translation>Nueva solicitud de chat</translation>
    </message>
    <message id="APP_NOTIFICATION_CHAT_TRANSFERRED">
        <source>Chat transferred to you</source>
        <translation>Te han transferido un chat</translation>
    </message>
    <message id="APP_NOTIFICATION_NEW_MESSAGE">
        <source>New message</source>
        <translation>Mensaje nuevo</translation>
    </message>
    <message id="APP_NOTIFICATION_UNNAMED_VISITOR">
        <source>A visitor</source>
        <translation>Un visitante</translation>
    </message>
    <message id="APP_NOTIFICATION_ACTION_OPEN">
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message id="QUICK_REPLIES_TITLE">
        <source>Quick replies</source>
        <translation>Respuestas rápidas</translation>
    </message>
    <message id="QUICK_REPLIES_EMPTY">
        <source>No saved replies yet. Write one below and touch Add.</source>
        <translation>Todavía no tienes respuestas guardadas. Escribe una abajo y toca Añadir.</translation>
    </message>
    <message id="QUICK_REPLIES_LIST">
        <source>Saved replies</source>
        <translation>Respuestas guardadas</translation>
    </message>
    <message id="QUICK_REPLIES_EDIT">
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message id="QUICK_REPLIES_EDIT_NAMED">
        <source>Edit reply: %1</source>
        <translation>Editar respuesta: %1</translation>
    </message>
    <message id="QUICK_REPLIES_DELETE">
        <source>Delete</source>
        <translation>Borrar</translation>
    </message>
    <message id="QUICK_REPLIES_DELETE_NAMED">
        <source>Delete reply: %1</source>
        <translation>Borrar respuesta: %1</translation>
    </message>
    <message id="QUICK_REPLIES_PLACEHOLDER">
        <source>A reply you send often</source>
        <translation>Una respuesta que envías a menudo</translation>
    </message>
    <message id="QUICK_REPLIES_ADD">
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message id="DASHBOARD_SESSIONS_COUNTS">
        <source>Waiting: %1, transferred: %2, with new messages: %3</source>
        <translation>En espera: %1, transferidos: %2, con mensajes nuevos: %3</translation>
    </message>
    <message id="QUICK_REPLIES_LOADING">
        <source>Reading your saved replies</source>
        <translation>Leyendo tus respuestas guardadas</translation>
    </message>
    <message id="QUICK_REPLIES_READ_FAILED">
        <source>Your saved replies could not be read from this device. Replies you add now are kept until the console closes; please try again later.</source>
        <translation>No se pudieron leer tus respuestas guardadas en este dispositivo. Las que añadas ahora se conservan hasta que se cierre la consola; inténtalo de nuevo más tarde.</translation>
    </message>
    <message id="QUICK_REPLIES_SAVE_FAILED">
        <source>Your quick replies could not be saved on this device. They stay in the list until the console closes; please try again later.</source>
        <translation>No se pudieron guardar tus respuestas rápidas en este dispositivo. Siguen en la lista hasta que se cierre la consola; inténtalo de nuevo más tarde.</translation>
    </message>
    <message id="QUICK_REPLIES_NONE_IN_CHAT">
        <source>No saved replies yet. Add them under Settings, Alerts.</source>
        <translation>Todavía no tienes respuestas guardadas. Añádelas en Ajustes, Avisos.</translation>
    </message>
    <message id="SETTINGS_QUICK_REPLIES">
        <source>Manage the saved replies</source>
        <translation>Gestionar las respuestas guardadas</translation>
    </message>
    <message id="BTN_TITLE_STAY">
        <source>Stay</source>
        <translation>Quedarse</translation>
    </message>
    <message id="BTN_TITLE_QUIT_ANYWAY">
        <source>Quit anyway</source>
        <translation>Salir de todos modos</translation>
    </message>
    <message id="SERVER_NOT_ANSWERING">
        <source>Server not answering</source>
        <translation>El servidor no responde</translation>
    </message>
    <message id="STATUS_CHANGE_FAILED">
        <source>The status could not be changed: the server did not take it. Please try again.</source>
        <translation>No se pudo cambiar el estado: el servidor no lo aceptó. Inténtelo de nuevo.</translation>
    </message>
    <message id="SIGN_OUT_FAILED_QUIT_ANYWAY">
        <source>You could not be signed out: the server did not answer. Quit anyway?</source>
        <translation>No se pudo cerrar la sesión: el servidor no respondió. ¿Salir de todos modos?</translation>
    </message>
    <message id="CHAT_LINE_NOT_SENT">
        <source>Not sent</source>
        <translation>No enviado</translation>
    </message>
    <message id="CHAT_LINE_SENT">
        <source>Sent</source>
        <translation>Enviado</translation>
    </message>
    <message id="CHAT_LINE_SENDING">
        <source>Sending…</source>
        <translation>Enviando…</translation>
    </message>
    <message id="CHAT_LINE_RETRY">
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message id="CHAT_LINE_DISCARD">
        <source>Discard</source>
        <translation>Descartar</translation>
    </message>
    <message id="SESSIONS_ACCEPT_FAILED">
        <source>The chat with %1 could not be accepted: the server did not answer. The request is still waiting; please try again.</source>
        <translation>No se ha podido aceptar el chat con %1: el servidor no ha respondido. La solicitud sigue en espera; vuelve a intentarlo.</translation>
    </message>
    <message id="CHAT_TERMINATE_FAILED">
        <source>The chat with %1 could not be ended: the server did not answer. The chat goes on; please try again.</source>
        <translation>No se ha podido finalizar el chat con %1: el servidor no ha respondido. El chat continúa; vuelve a intentarlo.</translation>
    </message>
    <message id="TRANSFER_FAILED">
        <source>The chat could not be transferred: the server did not answer. Please try again.</source>
        <translation>No se ha podido transferir el chat: el servidor no ha respondido. Vuelve a intentarlo.</translation>
    </message>
    <message id="TRANSFER_CHOOSE_AGENT">
        <source>Choose an agent in the list first.</source>
        <translation>Elige primero un agente de la lista.</translation>
    </message>
    <message id="VISITORS_INVITE_FAILED">
        <source>The invitation could not be sent: the server did not answer. Please try again.</source>
        <translation>No se ha podido enviar la invitación: el servidor no ha respondido. Vuelve a intentarlo.</translation>
    </message>
    <message id="SEND_MESSAGE_FAILED">
        <source>The message could not be sent: the server did not answer. Please try again.</source>
        <translation>No se ha podido enviar el mensaje: el servidor no ha respondido. Vuelve a intentarlo.</translation>
    </message>
    <message id="PUSH_PAGE_FAILED">
        <source>The page could not be pushed: the server did not answer. Please try again.</source>
        <translation>No se ha podido abrir la página al visitante: el servidor no ha respondido. Vuelve a intentarlo.</translation>
    </message>
    <message id="SEND_LINK_FAILED">
        <source>The link could not be sent: the server did not answer. Please try again.</source>
        <translation>No se ha podido enviar el enlace: el servidor no ha respondido. Vuelve a intentarlo.</translation>
    </message>
    <message id="CHAT_HISTORY_NAME">
        <source>Conversation</source>
        <translation>Conversación</translation>
    </message>
    <message id="CHAT_NEW_MESSAGES">
        <source>New messages</source>
        <translation>Mensajes nuevos</translation>
    </message>
    <message id="CHAT_OTHER_SENDER">
        <source>%1 (not the visitor)</source>
        <translation>%1 (no es el visitante)</translation>
    </message>
    <message id="CHAT_PUSHED_PAGE_CHIP">
        <source>Page pushed to the visitor</source>
        <translation>Página enviada al visitante</translation>
    </message>
    <message id="SIGN_IN_PASSWORD_SAVED">
        <source>Password saved (type to replace it)</source>
        <translation>Contraseña guardada (escriba para cambiarla)</translation>
    </message>
    <message id="TRANSFER_OWN_ENTRY">
        <source>You (%1)</source>
        <translation>Usted (%1)</translation>
    </message>
    <message id="SESSIONS_EMPTY_ONLINE">
        <source>No chats in progress. Chats you accept appear here.</source>
        <translation>No hay chats en curso. Los chats que acepte aparecerán aquí.</translation>
    </message>
    <message id="SESSIONS_EMPTY_WAITING">
        <source>No visitor is waiting for a chat.</source>
        <translation>Ningún visitante espera un chat.</translation>
    </message>
    <message id="SESSIONS_EMPTY_TRANSFERRED">
        <source>No chats were transferred to you.</source>
        <translation>No se le ha transferido ningún chat.</translation>
    </message>
    <message id="VISITORS_FILTER">
        <source>Filter by page or visitor number</source>
        <translation>Filtrar por página o número de visitante</translation>
    </message>
    <message id="VISITORS_FILTER_EMPTY">
        <source>No visitor matches the filter</source>
        <translation>Ningún visitante coincide con el filtro</translation>
    </message>
    <message id="SESSION_ROW_ONE_NEW_LINE">
        <source>%1, 1 new message</source>
        <translation>%1, 1 mensaje nuevo</translation>
    </message>
    <message id="SESSION_ROW_NEW_LINES">
        <source>%1, %2 new messages</source>
        <translation>%1, %2 mensajes nuevos</translation>
    </message>
</context>
</TS>
