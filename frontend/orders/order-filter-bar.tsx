// Search, channel, day and refresh above the order list.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { format } from "date-fns";
import { es } from "date-fns/locale";
import { CalendarIcon, Globe, Monitor, RefreshCw, X } from "lucide-react";
import { useState } from "react";
import type { BackendClient } from "@/data/client";
import { useBranchesWithShops } from "@/data/branch/hooks";
import { orderKeys } from "@/data/orders/keys";
import { terminalsQuery } from "@/data/terminal/hooks";
import { Button } from "@/ui/button";
import { Calendar } from "@/ui/calendar";
import { Input } from "@/ui/input";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/popover";
import {
  Select,
  SelectContent,
  SelectGroup,
  SelectItem,
  SelectLabel,
  SelectTrigger,
  SelectValue,
} from "@/ui/select";
import type { OrdersListState } from "./use-orders-list-state";

interface OrderFilterBarProps {
  client: BackendClient;
  businessId: number;
  fixedBranchId: number | null;
  state: OrdersListState;
}

export function OrderFilterBar({ client, businessId, fixedBranchId, state }: OrderFilterBarProps) {
  const queryClient = useQueryClient();
  const branches = useBranchesWithShops(client, businessId).data ?? [];
  const terminals = useQuery(terminalsQuery(client, businessId)).data ?? [];
  const [isDayOpen, setIsDayOpen] = useState(false);
  const day = state.filters.dayFilter ? new Date(state.filters.dayFilter) : undefined;
  const shownBranches = branches.filter(
    (branch) => fixedBranchId === null || branch.id === fixedBranchId,
  );
  // An entry is offered by its name: one with none to show would be an empty line.
  const named = (name: string) => name.trim() !== "";

  return (
    <div className="flex flex-wrap items-center gap-2">
      <Input
        className="max-w-xs"
        placeholder="Buscar por ID o cliente..."
        value={state.searchInput}
        onChange={(event) => state.setSearchInput(event.target.value)}
      />
      <Select value={state.filters.channelFilter} onValueChange={state.setChannelFilter}>
        <SelectTrigger className="w-56" aria-label="Canal">
          <SelectValue placeholder="Todos los Canales" />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value="all">Todos los Canales</SelectItem>
          {shownBranches.map((branch) => (
            <SelectGroup key={branch.id}>
              <SelectLabel>{branch.name}</SelectLabel>
              {branch.shops
                .filter((shop) => shop.channel_type === "WEB_STORE" && named(shop.inner_name))
                .map((shop) => (
                  <SelectItem key={`shop-${shop.id}`} value={`shop:${shop.id}`}>
                    <Globe />
                    {shop.inner_name}
                  </SelectItem>
                ))}
              {terminals
                .filter((terminal) => terminal.branch_id === branch.id && named(terminal.name))
                .map((terminal) => (
                  <SelectItem key={`terminal-${terminal.id}`} value={`terminal:${terminal.id}`}>
                    <Monitor />
                    {terminal.name}
                  </SelectItem>
                ))}
            </SelectGroup>
          ))}
        </SelectContent>
      </Select>
      <Popover open={isDayOpen} onOpenChange={setIsDayOpen}>
        <PopoverTrigger asChild>
          <Button variant="outline" className="w-48 justify-start font-normal">
            <CalendarIcon />
            {day ? (
              format(day, "d MMM yyyy", { locale: es })
            ) : (
              <span className="text-muted-foreground">Filtrar por fecha</span>
            )}
          </Button>
        </PopoverTrigger>
        <PopoverContent className="w-auto p-0">
          <Calendar
            mode="single"
            selected={day}
            onSelect={(picked) => {
              // The chosen day's local midnight, as UTC text.
              state.setDayFilter(picked ? picked.toISOString() : "");
              setIsDayOpen(false);
            }}
          />
        </PopoverContent>
      </Popover>
      {day && (
        <Button
          variant="ghost"
          size="icon"
          title="Limpiar fecha"
          onClick={() => state.setDayFilter("")}
        >
          <X />
        </Button>
      )}
      <Button
        variant="outline"
        size="icon"
        title="Refrescar órdenes"
        onClick={() => void queryClient.invalidateQueries({ queryKey: orderKeys.all })}
      >
        <RefreshCw />
      </Button>
    </div>
  );
}
