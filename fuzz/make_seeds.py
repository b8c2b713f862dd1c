#!/usr/bin/env python3
"""Writes the small seed corpora of the harnesses into fuzz/corpus/<harness>/.

The seeds are committed; run this again only to change them. Envelopes are built here the way
the game builds them: upper-case hex of RC4(key, Base64(message bytes)).
"""
import base64
import json
import pathlib
import struct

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


if __name__ == "__main__":
    reply_chain()
    server_request()
    settings()
    translations()
    content()
