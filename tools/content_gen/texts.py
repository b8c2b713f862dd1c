"""The English texts of every localization term ("localization/en.json")."""


WORLD_TITLES = {1: "City Gym", 2: "Beach Gym", 3: "Forest Gym", 4: "Royal Gym"}
CUSTOMER_NAMES = {4: "Business Bob", 5: "Student Sue", 6: "Surfer Sam", 7: "Sprinter Kim", 8: "Lady Rose",
                  9: "Big Tony", 10: "King Leo", 11: "Master Jin"}

TEXTS = {
    # Terms of the game's rules.
    "AD is not available": "AD is not available...",
    "Lv": "Lv.",
    "MaxLevel": "Max level",
    "Max": "Max",
    "LevelUp": "Level up!",
    "NewComeIncreased": "Visitors +",
    "CurrentWaiting": "Line: ",
    "ExtraPrice": "Extra +",
    "ExtraSpeedRate": "Speed +",
    "ExtraPriceRate": "Income +",
    "CurrentWorld": "You are here",
    "UnlockByWorld1": "Needs City Gym",
    "UnlockByWorld2": "Needs Beach Gym",
    "UnlockByWorld3": "Needs Forest Gym",
    "ManagerDescription": "Offline earnings count for {0} h {1} min",
    "UnlockForManager": "Hire",
    "UpgradeForManager": "Upgrade",
    "CustomerPropertyExtraGold": "Gold +{0}%",
    "CustomerPropertyExtraExp": "Exp +{0}%",
    "Unlock": "Unlock",
    "Upgrade": "Upgrade",
    "QuestionMark": "???",
    "DoubleGold": "Double Gold",
    "DoubleGoldDescription": "Every training pays double gold for 90 seconds.",
    "DoubleExp": "Double Exp",
    "DoubleExpDescription": "Every training gives double experience for 90 seconds.",
    "DoubleSpeed": "Double Speed",
    "DoubleSpeedDescription": "Your gym works twice as fast for 90 seconds.",
    # Labels of the screen.
    "Shop": "Shop", "Club": "Club", "Worlds": "Worlds", "Test": "Test", "Settings": "Settings",
    "CheckIn": "Daily", "Wheel": "Wheel",
    "TicketTitle": "Ticket", "SpeedTitle": "Speed", "EquipmentTitle": "Equipment",
    "NewComeFrequencyTitle": "Visitors", "WaitLineCapacityTitle": "Line", "EnergyDrinkTitle": "Drinks",
    "AirConditionTitle": "Air Con", "BathRoomTitle": "Bathroom",
    "FreeUpgrade": "Free",
    "ShopTitle": "Shop", "ManagerTab": "Manager", "CustomerTab": "Members", "ClubTab": "Club",
    "ManagerTitle": "Gym Manager", "TopLevel": "Top level", "Locked": "Locked",
    "ClubTitle": "Your Club Card",
    "ClubWorldLocked": "Opens at Lv.{0} of the gym before",
    "ClubWorldStats": "Lv.{0}, {1} gold",
    "ClubWorldPlay": "Trainings: {0}, played {1}",
    "ClubGems": "{0} gems",
    "ClubManager": "Manager Lv.{0}",
    "ClubNoManager": "No manager yet",
    "ClubMembers": "Members: {0} of {1} types",
    "LevelUpTitle": "Level Up", "Multi3": "x3", "FreeMulti3": "Free x3", "Collect": "Collect",
    "SettingsTitle": "Settings", "Sound": "Sound", "Shake": "Vibration", "VersionLabel": "Gym 1.0",
    # The language's own name for itself, on the settings panel's language button.
    "Language": "Language", "LanguageName": "English",
    "OfflineRewardTitle": "Welcome back", "OfflineRewardDescription": "Your gym earned this in {0} while you were away",
    "OfflineRewardCapped": "Your gym earned this in {0}, the most it counts while you are away",
    "HoursMinutes": "{0} h {1} min", "Minutes": "{0} min",
    "WorldSelectionTitle": "Worlds",
    "DoubleBonusTitle": "Bonus", "Watch": "Watch", "FreeTry": "Free", "NoThanks": "No, thanks",
    "GemPlusTitle": "Free Gems", "GemPlusDescription": "Watch an ad for up to 100 gems",
    "RatingTitle": "Enjoying the gym?", "RatingQuestion": "Would you rate us in the store?",
    "RateYes": "Rate", "RateNo": "Later",
    "CheckInTitle": "Daily Gift", "Claim": "Claim", "ClaimDouble": "x2", "ComeBackTomorrow": "Come back tomorrow!",
    "TurnTableTitle": "Lucky Wheel", "FreeSpin": "Free", "Spin": "Spin",
    "DoubleExpRunning": "Double Exp!",
    "SaveProblem": "Progress cannot be saved: {0}",
    "SaveRestored": "Save restored from backup: {0}",
    "CoasterStation": "Station", "CoasterQueue": "Queue", "CoasterTicket": "Ticket", "CoasterSpeed": "Speed",
    "CoasterCars": "Seats", "CoasterNewComers": "Visitors", "CoasterLevelUp": "Level up",
}
for _i in range(1, 8):
    TEXTS[f"Day{_i}"] = f"Day {_i}"
for _w, _title in WORLD_TITLES.items():
    TEXTS[f"World{_w}Title"] = _title
    # Followed directly by "Unlock" where a member needs this world: "Open Beach Gym to Unlock".
    TEXTS[f"World{_w}Name"] = f"Open {_title} to "
for _t, _name in CUSTOMER_NAMES.items():
    TEXTS[f"Customer{_t}Name"] = _name


def terms_in(document, found):
    if isinstance(document, dict):
        if document.get("type") == "Text" and document.get("term"):
            found.add(document["term"])
        for value in document.values():
            terms_in(value, found)
    elif isinstance(document, list):
        for value in document:
            terms_in(value, found)
    return found
