
total_reward2device-1