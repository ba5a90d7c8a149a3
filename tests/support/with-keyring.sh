#!/bin/sh
# Runs one test inside a private D-Bus session with an unlocked gnome-keyring; nothing is left
# running afterwards.
exec dbus-run-session -- sh -c 'printf test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"' sh "$@"
