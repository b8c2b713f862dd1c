"""Advertising content: the ad screen (simulated full-screen ads, banner strip, medium
rectangle), the native ad block the offline reward and level-up panels carry, and the made-up
products the simulated native ads deliver."""

from .nodes import *  # noqa: F401,F403
from .screen_kit import *  # noqa: F401,F403


# ---- Made-up products of the simulated native ads ----
#
# icon and images name sprites of the game's own atlas; starRating is out of 5.

NATIVE_PRODUCTS = [
    {"advertiser": "Brightleaf Studio", "headline": "Garden Tycoon Deluxe", "body": "Grow a vegetable empire one plot at a time.",
     "callToAction": "Install", "icon": "club", "images": ["coins_pile"], "starRating": 4.5, "price": "Free",
     "store": "Play Store"},
    {"advertiser": "Pocket Harbour", "headline": "Ferry Fleet Manager", "body": "Run the busiest little harbour on the coast.",
     "callToAction": "Play now", "icon": "world_2", "images": ["chest_gold"], "starRating": 4.0, "price": "Free",
     "store": "Play Store"},
    {"advertiser": "Quill & Owl", "headline": "Word Orchard", "body": "Pick letters, grow words, relax for five minutes.",
     "callToAction": "Install", "icon": "icon_star", "images": ["gems_pile"], "starRating": 3.5, "price": "0.99",
     "store": "Play Store"},
    {"advertiser": "Northwind Labs", "headline": "Snow Day Bakery", "body": "Bake, decorate and deliver before the storm.",
     "callToAction": "Get it", "icon": "icon_gold", "images": ["coins_pile"], "starRating": 5.0, "price": "Free",
     "store": "Play Store"},
    {"advertiser": "Tinker Tent", "headline": "Circus Idle", "body": "Hire acrobats and sell out the big top.",
     "callToAction": "Install", "icon": "icon_ticket", "images": [], "starRating": 2.5, "price": "Free",
     "store": "Play Store"},
]

AD_INK = rgb(0.12, 0.12, 0.16)
AD_PAPER = rgb(0.97, 0.97, 0.99)
AD_ACCENT = rgb(0.98, 0.78, 0.18)


# ---- The ad screen ("UI/AdScreen"): a canvas above the game's ----

def full_screen_ad():
    close = button("AdCloseButton", rect(anchor=(1, 1), pivot=(1, 1), pos=(-30, -60), size=(130, 130)), "button_close",
                   C["red"], children=[label("AdCloseButtonLabel", rect(stretch=True), text="X", size=64, bold=True)])
    card = ui("AdCard", rect(pos=(0, 40), size=(900, 1100)), image=img("panel_window", AD_PAPER), children=[
        ui("AdTag", rect(anchor=(0, 1), pivot=(0, 1), pos=(30, -30), size=(120, 64)), image=img("", AD_ACCENT),
           children=[label("AdTagLabel", rect(stretch=True), text="AD", size=40, bold=True, color=AD_INK)]),
        label("AdTitleText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -130), size=(840, 90)),
              text="Simulated advertisement", size=60, bold=True, color=AD_INK),
        icon("AdPicture", "chest_gold", rect(pos=(0, 90), size=(420, 420)), C["white"]),
        # Written by the game: network, format and unit of the ad on screen.
        label("AdSourceText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 220), size=(860, 140)), text="", size=32,
              color=C["soft"]),
        label("AdCountdownText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 80), size=(840, 90)), text="", size=52,
              bold=True, color=rgb(0.85, 0.35, 0.10)),
    ])
    return ui("AdFullScreen", rect(stretch=True), image=img("", rgb(0.05, 0.05, 0.08, 0.96)), active=False,
              children=[card, close])


def banner_strip():
    return ui("AdBanner", rect(anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), size=(0, 150)),
              image=img("", rgb(0.08, 0.08, 0.10)), active=False, children=[
                  ui("AdBannerTag", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(90, 56)), image=img("", AD_ACCENT),
                     children=[label("AdBannerTagLabel", rect(stretch=True), text="AD", size=34, bold=True, color=AD_INK)]),
                  label("AdBannerText", rect(stretch=True), text="", size=30, color=C["white"])])


def medium_rectangle():
    # Above the banner strip and below the panels' windows, so it covers none of their buttons.
    return ui("AdMRec", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 160), size=(620, 260)),
              image=img("panel_window", AD_PAPER), active=False, children=[
                  ui("AdMRecTag", rect(anchor=(0, 1), pivot=(0, 1), pos=(20, -20), size=(90, 56)), image=img("", AD_ACCENT),
                     children=[label("AdMRecTagLabel", rect(stretch=True), text="AD", size=34, bold=True, color=AD_INK)]),
                  icon("AdMRecPicture", "gems_pile", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(130, 10), size=(160, 160)),
                       C["white"]),
                  label("AdMRecText", rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-20, 0), size=(310, 200)), text="",
                        size=28, color=AD_INK)])


def ad_screen():
    SCREEN_NAMES.clear()
    return node("AdScreen", components=[{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                                         "sortingOrder": 10}, rect(stretch=True)],
                children=[banner_strip(), medium_rectangle(), full_screen_ad()])


# ---- The native ad block of a panel ----
#
# Below the panel's window, where the banner would be (the banner is hidden while the panel
# shows). It lies in a safe area and fits between a banner's strip and the window, so a banner
# that loads while the panel is open covers none of it. Hidden until an ad fills it; the game
# writes every text.

NATIVE_AD_HEIGHT = 250


def native_ad_block(prefix):
    block = button(prefix + "NativeAds", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 14), size=(1000, NATIVE_AD_HEIGHT)),
                   "panel_window", AD_PAPER, active=False, children=[
        ui(prefix + "NativeAdTag", rect(anchor=(0, 1), pivot=(0, 1), pos=(16, -14), size=(80, 48)), image=img("", AD_ACCENT),
           children=[label(prefix + "NativeAdTagLabel", rect(stretch=True), text="AD", size=30, bold=True, color=AD_INK)]),
        icon(prefix + "NativeAdIcon", "", rect(anchor=(0, 1), pivot=(0, 1), pos=(110, -16), size=(96, 96)), C["white"]),
        label(prefix + "NativeAdTitle", rect(anchor=(0, 1), pivot=(0, 1), pos=(222, -12), size=(500, 56)), text="", size=38,
              bold=True, color=AD_INK, align="left"),
        icon(prefix + "NativeAdRatingBack", "", rect(anchor=(0, 1), pivot=(0, 1), pos=(222, -76), size=(220, 30)),
             rgb(0.82, 0.82, 0.86)),
        # The bar's material carries "_ProgressValue", the filled share of the bar.
        icon(prefix + "NativeAdRating", "", rect(anchor=(0, 1), pivot=(0, 1), pos=(222, -76), size=(220, 30)), AD_ACCENT),
        label(prefix + "NativeAdPrice", rect(anchor=(0, 1), pivot=(0, 1), pos=(456, -70), size=(200, 42)), text="", size=30,
              color=C["soft"], align="left"),
        label(prefix + "NativeAdBody", rect(anchor=(0, 0), pivot=(0, 0), pos=(30, 14), size=(690, 112)), text="", size=30,
              color=AD_INK, align="left"),
        ui(prefix + "NativeAdMainImage", rect(anchor=(1, 1), pivot=(1, 1), pos=(-30, -14), size=(240, 126)),
           image=img("", C["white"])),
        button(prefix + "NativeAdInstallButton", rect(anchor=(1, 0), pivot=(1, 0), pos=(-30, 16), size=(240, 80)),
               "button_green", C["green"],
               children=[label(prefix + "NativeAdInstall", rect(stretch=True), text="", size=34, bold=True)]),
    ])
    return node(prefix + "NativeAdArea", components=[rect(stretch=True), {"type": "SafeArea"}], children=[block])
