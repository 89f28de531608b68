#!/usr/bin/env bash
# exploratory
set -uo pipefail
source "$DORVANEX_E2E_DIR/e2e_helpers.sh" || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_session.sh" || exit 1
ks_start_editor
ks_start_keyboard
ks_focus_editor
e2e_probe accessible "$KS_TITLE" >&2
e2e_probe accessible-do "$KS_TITLE" "Ŋ" >&2
sleep 1
ks_editor_text >&2
e2e_probe accessible-do "$KS_TITLE" "Aide" >&2
sleep 1
e2e_probe accessible "$KS_TITLE" >&2
e2e_pass
