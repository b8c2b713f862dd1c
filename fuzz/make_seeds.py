#!/usr/bin/env python3
"""Writes the small seed corpora of the harnesses into fuzz/corpus/<harness>/.

The seeds are committed; run this again only to change them. Envelopes are built here the way
the game builds them: upper-case hex of RC4(key, Base64(message bytes)). The store files come
from this Python's SQLite (their headers name its version, and a log's header has random
salts), so running this again rewrites them with other bytes.
"""
import base64
import json
import pathlib
import sqlite3
import struct
import tempfile

KEY = b"K4827_tavro_secretwork"
ROOT = pathlib.Path(__file__).resolve().parent / "corpus"


def rc4(key, data):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) % 256
        s[i], s[j] = s[j], s[i]
    out, i, j = bytearray(), 0, 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + s[i]) % 256
        s[i], s[j] = s[j], s[i]
        out.append(byte ^ s[(s[i] + s[j]) % 256])
    return bytes(out)


def varint(n):
    out = bytearray()
    n &= (1 << 64) - 1
    while True:
        low = n & 0x7F
        n >>= 7
        if n:
            out.append(low | 0x80)
        else:
            out.append(low)
            return bytes(out)


def text_field(number, value):
    data = value.encode()
    return varint(number << 3 | 2) + varint(len(data)) + data


def int_field(number, value):
    return varint(number << 3) + varint(value)


def float_field(number, value):
    return varint(number << 3 | 5) + struct.pack("<f", value)


def login(time, err=0, difficulty=0, ratio=None):
    body = text_field(1, "com.gym.idle") + text_field(3, "device-1") + text_field(4, time) + int_field(5, err)
    body += int_field(6, difficulty)
    if ratio is not None:
        body += float_field(7, ratio)
    return body


def event(name, status=1):
    return text_field(1, name) + int_field(2, status) + text_field(6, "device-1")


def envelope(message):
    return rc4(KEY, base64.b64encode(message)).hex().upper().encode()


def write(harness, name, data):
    folder = ROOT / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


def reply_chain():
    messages = {
        "login_iso": login("2024-03-07 17:05:09", difficulty=1, ratio=0.5),
        "login_us": login("3/7/2024 5:05:09 PM"),
        "login_invariant": login("03/07/2024 17:05:09", err=2),
        "login_nan_ratio": login("2024-03-07", ratio=float("nan")),
        "event": event("total_reward"),
    }
    for name, message in messages.items():
        write("reply_chain", name + ".body", b"\x00" + envelope(message))
        write("reply_chain", name + ".b64", b"\x01" + base64.b64encode(message))
        write("reply_chain", name + ".pb", b"\x02" + message)
    for i, text in enumerate(["07.03.2024 17:05:09", "2024/3/7 17:05:09", "07/03/2024 17:05", "2024-03-07T17:05:09.1234567",
                              "12/31/9999 11:59:59 PM", "2/29/2024"]):
        write("reply_chain", f"date{i}", b"\x03" + text.encode())


def server_request():
    write("server_request", "login_form",
          b"\x00playerID=p%207&messageID=2001&messageData=" + envelope(login("")))
    write("server_request", "event_form", b"\x00playerID=&messageID=2002&messageData=" + envelope(event("WORLD1_Level10")))
    write("server_request", "empty_envelope", b"\x00playerID=&messageID=2001&messageData=")
    write("server_request", "bad_id", b"\x00messageID=20x1&messageData=00")
    write("server_request", "login_bytes", b"\x01" + login("2024-03-07 17:05:09"))
    write("server_request", "event_bytes", b"\x02" + event("total_reward"))


def settings():
    write("settings_loader", "server", json.dumps({"server.message_key": "K4827_tavro_secretwork",
                                                   "device.locale": "de-DE"}, indent=1))
    write("settings_loader", "types", '{"device.locale": "en-GB", "no.such.key": 1}')
    write("settings_loader", "values", '{"device.locale": 3, "server.message_key": true}')
    write("settings_loader", "override", "device.locale=fr-FR")


def translations():
    write("translation_loader", "en", json.dumps({"Claim": "Claim", "Level": "Level {0} of {1}",
                                                  "Unicode": "\u00e9t\u00e9 \u2603", "Braces": "{{0}} {9} {"},
                                                 ensure_ascii=False, indent=1))
    write("translation_loader", "not_text", '{"a": 1, "b": ["x"]}')
    write("translation_loader", "array", '["Claim"]')


def content():
    repo = ROOT.parent.parent / "content"
    for name in ["Prefabs/Effect/Money_FX.json", "Prefabs/Effect/CoinOnUI.json"]:
        write("content_loader", pathlib.Path(name).stem, (repo / name).read_text())
    nested = {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
              "components": [{"type": "Visual", "shape": "box", "color": "#FF8800"}],
              "children": [{"prefab": "Prefabs/B", "active": False}]}
    leaf = {"components": [{"type": "Visual", "shape": "model", "model": "tree", "size": [1, 2, 1]}]}
    ui = {"name": "C", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]},
                                      {"type": "RectTransform", "anchors": [0, 0, 1, 1]}],
          "children": [{"name": "Label", "components": [{"type": "RectTransform"},
                                                        {"type": "Text", "text": "Hi", "fontSize": 30}]},
                       {"name": "Bar", "components": [{"type": "RectTransform"},
                                                      {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5}]},
                       {"name": "Go", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [1, 1, 1, 1]},
                                                     {"type": "Button"}]}]}
    cut = "\n----\n"
    write("content_loader", "nested", json.dumps(nested) + cut + json.dumps(leaf) + cut + json.dumps(ui))
    write("content_loader", "cycle", json.dumps({"prefab": "Prefabs/B"}) + cut + json.dumps({"prefab": "Prefabs/A"}))


def save_import():
    def doc(values, fmt="gym-save", version=1):
        return json.dumps({"format": fmt, "version": version, "values": values}, indent=1)
    game = {"CurrentWorldIndex": {"int": 2}, "Gold1": {"float": 12.5}, "Gold2": {"float": 3.4028234663852886e38},
            "TicketLevel1": {"int": 3}, "Gem": {"int": -2147483648}, "PID": {"text": "p-7 \u00e9"},
            "CurrentTicketCount2": {"float": -0.0}, "NewSave": {"int": 1}}
    write("save_import", "game", doc(game))
    write("save_import", "minimal", '{"format":"gym-save","version":1,"values":{"CurrentWorldIndex":{"int":4}}}')
    write("save_import", "no_world", doc({"Gold1": {"float": 1e-45}}))
    write("save_import", "world_text", doc({"CurrentWorldIndex": {"text": "1"}}))
    write("save_import", "out_of_range", doc({"CurrentWorldIndex": {"int": 1}, "Gem": {"int": 2147483648},
                                              "Gold1": {"float": 1e39}}))
    write("save_import", "two_kinds", doc({"CurrentWorldIndex": {"int": 1, "float": 1}}))
    write("save_import", "version2", doc({"CurrentWorldIndex": {"int": 1}}, version=2))
    write("save_import", "other_format", doc({}, fmt="gym-sav"))


def sqlite_store(path, rows, page_size=512, schema=None, wal_rows=None):
    """A store as the game writes it (small pages keep the seeds small); with wal_rows, the
    database and its log as they are while a session has those rows in the log. The bytes of
    the database and of the log (empty without wal_rows)."""
    db = sqlite3.connect(path, isolation_level=None)
    db.execute(f"PRAGMA page_size={page_size}")
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA wal_autocheckpoint=0")
    db.execute(schema or "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")
    if rows:
        db.executemany("INSERT INTO prefs VALUES (?, ?, ?)", rows)
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    wal = b""
    if wal_rows:
        db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", wal_rows)
        wal = pathlib.Path(path + "-wal").read_bytes()
    data = pathlib.Path(path).read_bytes()
    db.close()
    return data, wal


def store_file():
    cut = b"\n----\n"
    rows = [("CurrentWorldIndex", 0, 1), ("Gold1", 1, 12.5), ("PID", 2, "p-7"), ("TicketLevel1", 0, 3),
            ("DayOfYear", 0, 67), ("Nan", 1, None)]
    with tempfile.TemporaryDirectory() as scratch:
        def fresh(name):
            return str(pathlib.Path(scratch) / name)
        good, _ = sqlite_store(fresh("good"), rows)
        write("store_file", "good", good)
        base, wal = sqlite_store(fresh("wal"), rows[:2], wal_rows=[("Gold1", 1, 99.0), ("CurrentWorldIndex", 0, 3)])
        write("store_file", "with_wal", base + cut + wal)
        odd, _ = sqlite_store(fresh("odd"), [("CurrentWorldIndex", 0, "1"), ("Gold1", 1, "x"), ("Big", 0, 1 << 40),
                                             ("Blob", 2, b"\xff\x00"), ("Kind9", 9, 1), ("Gem", 0, -5)])
        write("store_file", "odd_values", odd)
        other, _ = sqlite_store(fresh("other"), [], schema="CREATE TABLE prefs (key TEXT, value)")
        write("store_file", "other_schema", other)
        write("store_file", "cut_short", good[:len(good) // 2])
        write("store_file", "damaged_with_backup", good[:100] + b"\xff" * 64 + good[164:] + cut + cut + good)
    write("store_file", "empty", b"")
    write("store_file", "not_sqlite", b"{\"CurrentWorldIndex\": 1}")


def server_http():
    body = "playerID=&messageID=2001&messageData=" + envelope(login("")).decode()
    form = "Content-Type: application/x-www-form-urlencoded\r\n"
    write("server_http", "time_service", "GET /cgi-bin/gts/time5a.pr?a=2 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    write("server_http", "time_page_10", "GET /gettime.php HTTP/1.0\r\n\r\n")
    write("server_http", "login", f"POST /api/sendMessage HTTP/1.1\r\nHost: h\r\n{form}"
                                  f"Content-Length: {len(body)}\r\n\r\n{body}")
    chunks = "".join(f"{len(piece):x}\r\n{piece}\r\n" for piece in (body[:20], body[20:]))
    write("server_http", "login_chunked", f"POST /api/sendMessage HTTP/1.1\r\nHost: h\r\n{form}"
                                          f"Transfer-Encoding: chunked\r\n\r\n{chunks}0\r\nX-Trailer: 1\r\n\r\n")
    write("server_http", "pipelined", "GET /gettime.php?x=%41+b HTTP/1.1\r\n\r\n"
                                      "GET /no%2Fsuch HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"
                                      "POST /api/sendMessage HTTP/1.1\r\nContent-Length: 0\r\n\r\n"
                                      "GET /gettime.php HTTP/1.1\r\nConnection: close\r\n\r\n")
    write("server_http", "oversized", f"POST /api/sendMessage HTTP/1.1\r\n{form}Content-Length: 300\r\n\r\n" + "a" * 300)
    write("server_http", "bad_line", "GET  /gettime.php HTTP/1.1\r\n\r\n")
    write("server_http", "folded_header", "GET /gettime.php HTTP/1.1\r\nX-A: 1\r\n  2\r\nHost: a\r\nHost: b\r\n\r\n")
    write("server_http", "half_sent", f"POST /api/sendMessage HTTP/1.1\r\n{form}Content-Length: 50\r\n\r\nplayerID=")


def server_config():
    write("server_config", "docs", json.dumps({
        "bind": "127.0.0.1", "port": 8080, "data_dir": "/var/lib/gym-server", "message_key": "K4827_tavro_secretwork",
        "difficulty": 1, "dif_ratio": 0.5, "allowed_events": ["total_reward", "WORLD1_*"], "max_body_bytes": 8192,
        "read_timeout_ms": 5000, "idle_timeout_ms": 5000, "max_connections": 512, "max_clients": 1000000,
        "max_events": 1000000}, indent=1))
    write("server_config", "small", '{"port": 0, "allowed_events": [], "message_key": "k"}')
    write("server_config", "wrong_types", '{"port": "8080", "dif_ratio": true, "allowed_events": [1]}')
    write("server_config", "out_of_range", '{"read_timeout_ms": 0, "max_body_bytes": 255, "max_events": 1e3}')
    write("server_config", "unknown", '{"bind": "::1", "ports": 1}')
    write("server_config", "beyond_32_bits", '{"port": 4294967376, "difficulty": -4294967295}')


def command_line():
    lines = {
        "headless": ["--headless", "--seconds", "5", "--click", "TicketButton@2", "--report", "json"],
        "window": ["--size", "800x600", "--scene", "coaster", "--ads", "watch", "--frame-stats", "10"],
        "server": ["--server", "http://127.0.0.1:8080/", "--seed", "7", "--advance-clock", "-3600"],
        "settings": ["--settings", "s.json", "--set", "device.locale=de-DE", "--set", "ads.viewer=close"],
        "save": ["--data-dir", "/tmp/d", "--export-save", "save.json", "--headless"],
        "help": ["--help"],
        "bad": ["--seconds", "1e300", "--click", "@", "--size", "8x8"],
    }
    for name, arguments in lines.items():
        write("command_line", name, "\0".join(arguments))


def native_ads():
    repo = ROOT.parent.parent / "content"
    write("native_ads", "content", (repo / "Ads/NativeAds.json").read_text())
    write("native_ads", "edges", json.dumps([{"headline": "H", "starRating": 0}, {"headline": "\u2603", "starRating": 5,
                                             "images": ["a", 1, None], "icon": 3}]))
    write("native_ads", "bad_rating", '[{"headline": "H", "starRating": 5.0000001}]')
    write("native_ads", "not_objects", '[1, "x", []]')
    write("native_ads", "object", '{"headline": "H"}')


def time_reply():
    for name, text in {"service": "t=1709831109", "service_more": "t=1709831109000\n", "service_short": "t=170983",
                       "service_year_end": "x=1735689599", "page": '{"t":"03/07/2024 17:05:09"}',
                       "page_iso": '{"t":"2024-03-07 17:05:09"}', "page_empty": "{}", "page_number": '{"t":5}',
                       "page_two": '{"a":1,"t":"12/31/9999 23:59:59"}'}.items():
        write("time_reply", name, text)


if __name__ == "__main__":
    reply_chain()
    server_request()
    settings()
    translations()
    content()
    save_import()
    store_file()
    server_http()
    server_config()
    command_line()
    native_ads()
    time_reply()
