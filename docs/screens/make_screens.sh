#!/usr/bin/env bash
# Regenerates docs/screens/: the sign-in form (also with a message), the OTP panel, the details
# form with its state list, the home panel, the offer splash, the winners panel without winners,
# the quiz (and the quiz answered), the number-draw game (also a failed quiz), the popups that the
# back key closes, the duel (entry, stake, rules, a set mid-reveal, win, loss), the profile,
# settings, transactions list, a transaction detail and the crop view in English and Hindi, the
# push question and a desktop notification, adding cash through the payment page (also in
# Chromium), the how-to video, the responsible-play limits and the draw's check, taken from the real window under a private Xvfb against the
# local game server, and the sheet of code-drawn sprites. Run as `make screens`.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
JOBS=${JOBS:-4} make --no-print-directory build
scripts/deps.sh test
build/tools/frontend_sprite_sheet assets docs/screens/sprites.png
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_screens_e2e
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_numberdraw_screens_e2e
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_quiz_e2e
# The back key over each popup: the push question, how to play, the logout question, Change user
# name and the quit question.
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_back_key_e2e
# The server gone mid-play (home behind the server panel) and a first start that names no server.
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_server_trouble_e2e
# The Settings panel's Notifications switch after "Not now", asking again, and after "Allow".
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_notification_switch_e2e
# The bonus card's Avail and Add coins' message.
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_bonus_buttons_e2e
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_push_notification_e2e
# The duel: the stake panel, a set mid-reveal, the win and the loss, in English and Hindi.
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/duel_screens_e2e
# The duel's strip (resting, flicked, a number chosen) and the running score, in English and Hindi.
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/duel_strip_window_e2e --gtest_filter='*Wheel*'
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_payment_e2e
# The wallet: a duel row's detail (English, Hindi) and the end of a 1,000-row history.
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_wallet_e2e
# The picture picker: thumbnails of a camera folder, a folder without pictures, the saved picture.
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_picture_picker_e2e --gtest_filter='*Thumbnails*'
# Play responsibly (limits, the session reminder, a break and a refused stake) and the draw's
# check of a played game (verified after its day, not verified once a stored number is changed).
VANDREL_SCREENS_OUT="$root/docs/screens" VANDREL_BIN_DIR="$root/build/bin" VANDREL_ASSETS="$root/assets" \
  build/tests/frontend_play_limits_e2e
ls -1 docs/screens/*.png
